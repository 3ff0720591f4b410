#pragma once

#include "kit/fluenticonbase.h"

#include <QWidget>

namespace kit {

// Paints one icon scaled to the widget's rectangle.
class IconWidget : public QWidget {
    Q_OBJECT
public:
    explicit IconWidget(QWidget *parent = nullptr);
    explicit IconWidget(const IconSource &icon, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(IconWidget)
    void setIcon(const IconSource &icon);
    const IconSource &icon() const { return m_icon; }
    // A fill colour for every shape; invalid uses the icon's own colour.
    void setFillColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconSource m_icon;
    QColor m_fill;
};

}  // namespace kit
