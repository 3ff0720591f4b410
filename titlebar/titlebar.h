#pragma once

#include "titlebar/titlebarbase.h"

class QHBoxLayout;

// The title bar with every button in one row at its right end.
class TitleBar : public TitleBarBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBar)
public:
    explicit TitleBar(QWidget *parent);

    QHBoxLayout *hBoxLayout;
};
