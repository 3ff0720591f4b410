/*
 * Declares the close button, an SVG title-bar button with preset colours.
 */
#pragma once

#include "titlebar/svgtitlebarbutton.h"

class CloseButton final : public SvgTitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CloseButton)
public:
    explicit CloseButton(QWidget *parent = nullptr);
};
