#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <functional>

namespace kit {

// What the play bars and the video widget need of a player. Volume (0 to 100) and mute are kept
// here as exact values and announced only when they really change; playback is the subclass's.
class MediaPlayerBase : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayerBase(QObject *parent = nullptr);

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual int position() const = 0;
    virtual int duration() const = 0;
    virtual void setPosition(int position) = 0;
    virtual void setSource(const QUrl &source) = 0;
    virtual QUrl source() const = 0;
    virtual QMediaPlayer::MediaStatus mediaStatus() const = 0;
    // A QVideoSink, QVideoWidget or QGraphicsVideoItem, as QMediaPlayer takes it.
    virtual void setVideoOutput(QObject *output) = 0;

    int volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }
    void setVolume(int volume);
    void setMuted(bool muted);

signals:
    void durationChanged(int duration);
    void positionChanged(int position);
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void volumeChanged(int volume);
    void mutedChanged(bool muted);

protected:
    virtual void _applyVolume(int volume) = 0;
    virtual void _applyMuted(bool muted) = 0;

private:
    int m_volume = 100;
    bool m_muted = false;
};

using MediaPlayerFactory = std::function<MediaPlayerBase *(QObject *parent)>;

// The player every bar and video widget creates; a test installs a factory of fakes.
MediaPlayerBase *createMediaPlayer(QObject *parent);
// An empty factory brings back the Qt Multimedia player.
void setMediaPlayerFactory(MediaPlayerFactory factory);

}  // namespace kit
