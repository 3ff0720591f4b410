#pragma once

#include "multimedia/mediaplaybarbase.h"

class QHBoxLayout;

// One 48-px row: play button, progress slider, volume button.
class SimpleMediaPlayBar final : public MediaPlayBarBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimpleMediaPlayBar)
public:
    explicit SimpleMediaPlayBar(QWidget *parent = nullptr);

    QHBoxLayout *hBoxLayout;
};
