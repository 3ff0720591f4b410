#pragma once

#include "multimedia/mediaplaybarbutton.h"

class VolumeView;
namespace kit {
class Flyout;
}

// The loudspeaker button: opens the volume panel above itself and reports the user's wishes;
// it shows volume and mute only as told.
class VolumeButton final : public MediaPlayBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VolumeButton)
public:
    explicit VolumeButton(QWidget *parent = nullptr);
    void setMuted(bool isMute);
    void setVolume(int volume);

    VolumeView *volumeView = nullptr;
    kit::Flyout *volumeFlyout = nullptr;
    bool isMuted = false;

signals:
    void volumeChanged(int volume);
    void mutedChanged(bool muted);

protected:
    void _postInit() override;

private:
    void _showVolumeFlyout();
};
