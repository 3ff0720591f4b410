/*
 * Declares the player that createMediaPlayer() makes when no factory is installed.
 */
#pragma once

#include "kit/mediaplayerbase.h"

class QAudioOutput;

namespace kit {

// The Qt Multimedia player with its own audio output.
class MediaPlayer final : public MediaPlayerBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaPlayer)
public:
    explicit MediaPlayer(QObject *parent = nullptr);

    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    int position() const override;
    int duration() const override;
    void setPosition(int position) override;
    void setSource(const QUrl &source) override;
    QUrl source() const override;
    QMediaPlayer::MediaStatus mediaStatus() const override;
    void setVideoOutput(QObject *output) override;

protected:
    // The base setters call these only after a value has changed, with the volume already clamped
    // to 0 to 100.
    void _applyVolume(int volume) override;
    void _applyMuted(bool muted) override;

private:
    // Both are children of this object, which deletes them.
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
};

}  // namespace kit
