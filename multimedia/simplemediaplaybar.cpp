#include "multimedia/simplemediaplaybar.h"

#include "kit/mediaplayerbase.h"
#include "kit/slider.h"
#include "multimedia/playbutton.h"
#include "multimedia/volumebutton.h"

#include <QHBoxLayout>

SimpleMediaPlayBar::SimpleMediaPlayBar(QWidget *parent) : MediaPlayBarBase(parent), hBoxLayout(new QHBoxLayout(this))
{
    hBoxLayout->setContentsMargins(10, 4, 10, 4);
    hBoxLayout->setSpacing(6);
    hBoxLayout->addWidget(playButton, 0, Qt::AlignLeft);
    hBoxLayout->addWidget(progressSlider, 1);
    hBoxLayout->addWidget(volumeButton, 0);
    setFixedHeight(48);
    setMediaPlayer(kit::createMediaPlayer(this));
}
