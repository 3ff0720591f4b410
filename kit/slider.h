#pragma once

#include <QSlider>

namespace kit {

// A slider with a thin rounded groove in the theme colour; a press on the groove moves the
// handle there and reports the new value with clicked(int).
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);
    explicit Slider(Qt::Orientation orientation, QWidget *parent = nullptr);
    QSize sizeHint() const override;

signals:
    void clicked(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRectF handleRect() const;
    int valueAt(const QPointF &pos) const;
};

}  // namespace kit
