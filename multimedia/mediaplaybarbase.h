#pragma once

#include "kit/videowidget.h"

#include <QMediaPlayer>
#include <QWidget>

class PlayButton;
class VolumeButton;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
namespace kit {
class MediaPlayerBase;
class Slider;
}  // namespace kit

// A rounded panel that owns a media player and shows its play state, position and volume.
// The player owns the media state; the widgets only show what it reports.
class MediaPlayBarBase : public QWidget, public kit::VideoPlayBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaPlayBarBase)
public:
    explicit MediaPlayBarBase(QWidget *parent = nullptr);

    void setMediaPlayer(kit::MediaPlayerBase *mediaPlayer);
    void fadeIn() override;
    void fadeOut() override;
    void play() override;
    void pause() override;
    void stop() override;
    void togglePlayState() override;
    QWidget *barWidget() override { return this; }
    kit::MediaPlayerBase *mediaPlayer() const override { return player; }

    kit::MediaPlayerBase *player = nullptr;
    PlayButton *playButton;
    VolumeButton *volumeButton;
    kit::Slider *progressSlider;
    QGraphicsOpacityEffect *opacityEffect;
    QPropertyAnimation *opacityAni;

protected:
    virtual void _onPositionChanged(int position);
    void _onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void paintEvent(QPaintEvent *e) override;

private:
    void _fadeTo(qreal opacity);
};
