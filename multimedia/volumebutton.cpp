#include "multimedia/volumebutton.h"

#include "kit/fluenticon.h"
#include "kit/slider.h"
#include "multimedia/volumeview.h"

VolumeButton::VolumeButton(QWidget *parent) : MediaPlayBarButton(DeferredInit{}, parent) { _postInit(); }

void VolumeButton::_postInit()
{
    MediaPlayBarButton::_postInit();
    volumeView = new VolumeView(this);
    // The flyout is a pop-up window owned by this button, so it ends with the button.
    volumeFlyout = new kit::Flyout(volumeView, this);
    setMuted(false);
    volumeFlyout->hide();
    connect(volumeView->muteButton, &QAbstractButton::clicked, this, [this] { emit mutedChanged(!isMuted); });
    connect(volumeView->volumeSlider, &QSlider::valueChanged, this, &VolumeButton::volumeChanged);
    connect(this, &QAbstractButton::clicked, this, &VolumeButton::_showVolumeFlyout);
}

void VolumeButton::setMuted(bool isMute)
{
    isMuted = isMute;
    volumeView->setMuted(isMute);
    setIcon(isMute ? kit::FluentIcon::MUTE : kit::FluentIcon::VOLUME);
}

void VolumeButton::setVolume(int volume) { volumeView->setVolume(volume); }

void VolumeButton::_showVolumeFlyout()
{
    if (volumeFlyout->isVisible())
        return;
    volumeFlyout->exec(volumeFlyout->aniManager().position(this));
}
