#pragma once

#include "kit/flyout.h"

class MediaPlayBarButton;
namespace kit {
class CaptionLabel;
class Slider;
}  // namespace kit

// The volume panel of the flyout: mute button, slider and the number at the right.
class VolumeView final : public kit::FlyoutViewBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VolumeView)
public:
    explicit VolumeView(QWidget *parent = nullptr);
    void setMuted(bool isMute);
    void setVolume(int volume);

    MediaPlayBarButton *muteButton;
    kit::Slider *volumeSlider;
    kit::CaptionLabel *volumeLabel;

protected:
    void paintEvent(QPaintEvent *e) override;
};
