/*
 * Forwards playback calls to a QMediaPlayer and relays its signals through those the base class
 * declares. Volume and mute take another path: the base class keeps the values and calls the two
 * _apply methods, which pass them on to the QAudioOutput.
 */
#include "kit/mediaplayer.h"

#include <QAudioOutput>

namespace kit {

MediaPlayer::MediaPlayer(QObject *parent)
    : MediaPlayerBase(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_audio);
    // QAudioOutput takes a factor from 0.0 to 1.0, so a volume of 100 becomes 1.0. The starting
    // values are pushed here because the base calls the _apply methods only when a value changes.
    m_audio->setVolume(volume() / 100.0f);
    m_audio->setMuted(isMuted());
    // QMediaPlayer reports milliseconds as qint64; the signals here carry int, which holds a
    // little over 24 days.
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 ms) { emit durationChanged(static_cast<int>(ms)); });
    connect(m_player, &QMediaPlayer::positionChanged, this,
            [this](qint64 ms) { emit positionChanged(static_cast<int>(ms)); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayer::mediaStatusChanged);
}

void MediaPlayer::play() { m_player->play(); }
void MediaPlayer::pause() { m_player->pause(); }
void MediaPlayer::stop() { m_player->stop(); }
bool MediaPlayer::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
int MediaPlayer::position() const { return static_cast<int>(m_player->position()); }
int MediaPlayer::duration() const { return static_cast<int>(m_player->duration()); }
void MediaPlayer::setPosition(int position) { m_player->setPosition(position); }
void MediaPlayer::setSource(const QUrl &source) { m_player->setSource(source); }
QUrl MediaPlayer::source() const { return m_player->source(); }
QMediaPlayer::MediaStatus MediaPlayer::mediaStatus() const { return m_player->mediaStatus(); }
void MediaPlayer::setVideoOutput(QObject *output) { m_player->setVideoOutput(output); }
void MediaPlayer::_applyVolume(int volume) { m_audio->setVolume(volume / 100.0f); }
void MediaPlayer::_applyMuted(bool muted) { m_audio->setMuted(muted); }

}  // namespace kit
