/*
 * Adds only glyph painting to TitleBarButton, whose constructors it inherits.
 */
#pragma once

#include "titlebar/titlebarbutton.h"

class MinimizeButton final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MinimizeButton)
public:
    using TitleBarButton::TitleBarButton;

protected:
    void paintEvent(QPaintEvent *e) override;
};
