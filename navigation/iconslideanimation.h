#pragma once

#include <QPropertyAnimation>

// Slides a row's icon offset down on selection and back up on deselection; each step repaints
// the row that owns the animation.
class IconSlideAnimation final : public QPropertyAnimation {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconSlideAnimation)
    Q_PROPERTY(qreal offset READ getOffset WRITE setOffset)
public:
    explicit IconSlideAnimation(QWidget *parent = nullptr);

    qreal getOffset() const { return _offset; }
    void setOffset(qreal value);
    void slideDown();
    void slideUp();

    qreal maxOffset = 6;

private:
    qreal _offset = 0;
};
