#include "navigation/iconslideanimation.h"

#include <QWidget>

IconSlideAnimation::IconSlideAnimation(QWidget *parent) : QPropertyAnimation(parent)
{
    setTargetObject(this);
    setPropertyName("offset");
}

void IconSlideAnimation::setOffset(qreal value)
{
    _offset = value;
    if (auto *row = qobject_cast<QWidget *>(parent()))
        row->update();
}

void IconSlideAnimation::slideDown()
{
    setEndValue(maxOffset);
    setDuration(100);
    start();
}

void IconSlideAnimation::slideUp()
{
    setEndValue(0.0);
    setDuration(100);
    start();
}
