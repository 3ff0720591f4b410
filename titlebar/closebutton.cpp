/*
 * Sets a white icon on a red background for the hovered and pressed looks.
 */
#include "titlebar/closebutton.h"

CloseButton::CloseButton(QWidget *parent) : SvgTitleBarButton(QStringLiteral(":/titlebar/close.svg"), parent)
{
    setHoverColor(Qt::white);
    setPressedColor(Qt::white);
    setHoverBackgroundColor(QColor(232, 17, 35));
    setPressedBackgroundColor(QColor(241, 112, 122));
}
