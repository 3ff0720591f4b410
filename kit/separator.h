#pragma once

#include <QWidget>

namespace kit {

// One-pixel lines in the theme's separator colour.
class HorizontalSeparator : public QWidget {
    Q_OBJECT
public:
    explicit HorizontalSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class VerticalSeparator : public QWidget {
    Q_OBJECT
public:
    explicit VerticalSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace kit
