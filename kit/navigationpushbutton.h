#pragma once

#include "kit/fluenticonbase.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

namespace kit {

// A navigation row that tracks hover, press and selection; subclasses paint it.
class NavigationPushButton : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationPushButton)
public:
    NavigationPushButton(const IconSource &icon, const QString &text, bool isSelectable, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    IconSource icon() const { return _icon; }
    void setIcon(const IconSource &icon);
    virtual void setSelected(bool isSelected);
    void setAboutSelected(bool isSelected);
    // Colours of the sliding indicator while this row is its target; invalid means the theme colour.
    void setIndicatorColor(const QColor &light, const QColor &dark);
    // The row's selection bar in its own coordinates.
    virtual QRectF indicatorRect() const;

    bool isSelected = false;
    bool isPressed = false;
    bool isEnter = false;
    bool isAboutSelected = false;
    bool isSelectable;
    QColor lightIndicatorColor;
    QColor darkIndicatorColor;

signals:
    void clicked(bool triggerByUser);
    void selectedChanged(bool isSelected);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

    IconSource _icon;
    QString _text;
};

}  // namespace kit
