#include "multimedia/mediaplaybarbase.h"

#include "kit/mediaplayerbase.h"
#include "kit/slider.h"
#include "kit/stylesheet.h"
#include "multimedia/playbarbackground.h"
#include "multimedia/playbutton.h"
#include "multimedia/volumebutton.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

MediaPlayBarBase::MediaPlayBarBase(QWidget *parent)
    : QWidget(parent),
      playButton(new PlayButton(this)),
      volumeButton(new VolumeButton(this)),
      progressSlider(new kit::Slider(Qt::Horizontal, this)),
      opacityEffect(new QGraphicsOpacityEffect(this)),
      opacityAni(new QPropertyAnimation(opacityEffect, "opacity", this))
{
    opacityEffect->setOpacity(1);
    opacityAni->setDuration(250);
    setGraphicsEffect(opacityEffect);
    kit::setKitStyleSheet(this, [](bool dark) {
        return dark ? QStringLiteral("kit--CaptionLabel { color: white; }")
                    : QStringLiteral("kit--CaptionLabel { color: black; }");
    });
    connect(playButton, &QAbstractButton::clicked, this, &MediaPlayBarBase::togglePlayState);
}

void MediaPlayBarBase::setMediaPlayer(kit::MediaPlayerBase *mediaPlayer)
{
    player = mediaPlayer;
    connect(player, &kit::MediaPlayerBase::durationChanged, progressSlider, &QSlider::setMaximum);
    connect(player, &kit::MediaPlayerBase::positionChanged, this, &MediaPlayBarBase::_onPositionChanged);
    connect(player, &kit::MediaPlayerBase::mediaStatusChanged, this, &MediaPlayBarBase::_onMediaStatusChanged);
    connect(player, &kit::MediaPlayerBase::volumeChanged, volumeButton, &VolumeButton::setVolume);
    connect(player, &kit::MediaPlayerBase::mutedChanged, volumeButton, &VolumeButton::setMuted);
    connect(progressSlider, &QSlider::sliderMoved, player, &kit::MediaPlayerBase::setPosition);
    connect(progressSlider, &kit::Slider::clicked, player, &kit::MediaPlayerBase::setPosition);
    connect(volumeButton, &VolumeButton::volumeChanged, player, &kit::MediaPlayerBase::setVolume);
    connect(volumeButton, &VolumeButton::mutedChanged, player, &kit::MediaPlayerBase::setMuted);
    player->setVolume(30);
}

void MediaPlayBarBase::_fadeTo(qreal opacity)
{
    opacityAni->setStartValue(opacityEffect->opacity());
    opacityAni->setEndValue(opacity);
    opacityAni->start();
}

void MediaPlayBarBase::fadeIn() { _fadeTo(1); }
void MediaPlayBarBase::fadeOut() { _fadeTo(0); }
void MediaPlayBarBase::play() { player->play(); }
void MediaPlayBarBase::pause() { player->pause(); }
void MediaPlayBarBase::stop() { player->stop(); }

void MediaPlayBarBase::togglePlayState()
{
    if (player->isPlaying())
        player->pause();
    else
        player->play();
    playButton->setPlay(player->isPlaying());
}

void MediaPlayBarBase::_onPositionChanged(int position) { progressSlider->setValue(position); }

void MediaPlayBarBase::_onMediaStatusChanged(QMediaPlayer::MediaStatus) { playButton->setPlay(player->isPlaying()); }

void MediaPlayBarBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPlayBarBackground(painter, rect());
}
