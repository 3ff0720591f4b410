#pragma once

#include "titlebar/titlebar.h"

class QLabel;

// The main window's 48-px title bar: window icon and title at the left, the added buttons and
// the window controls at the top right, the window style sheet of the current theme.
class FluentTitleBar final : public TitleBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FluentTitleBar)
public:
    explicit FluentTitleBar(QWidget *parent);

    QLabel *iconLabel;
    QLabel *titleLabel;

private:
    void _applyStyle();
};
