#include "multimedia/playbutton.h"

#include "kit/fluenticon.h"

PlayButton::PlayButton(QWidget *parent) : MediaPlayBarButton(DeferredInit{}, parent) { _postInit(); }

void PlayButton::_postInit()
{
    MediaPlayBarButton::_postInit();
    setIconSize(QSize(14, 14));
    setPlay(false);
}

void PlayButton::setPlay(bool isPlay)
{
    if (isPlay) {
        setIcon(kit::FluentIcon::PAUSE_BOLD);
        setToolTip(tr("Pause"));
    } else {
        setIcon(kit::FluentIcon::PLAY_SOLID);
        setToolTip(tr("Play"));
    }
}
