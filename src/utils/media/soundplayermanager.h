#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAudioOutput;
class QMediaPlayer;

// The part of a media player the preview manager drives. The real one wraps QMediaPlayer;
// tests give a fake through setPreviewPlayerFactory.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    using QObject::QObject;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual State playbackState() const = 0;

signals:
    void playbackStateChanged(PreviewPlayer::State state);
};

// Qt Multimedia player on the default audio output at its default volume.
class MediaPreviewPlayer final : public PreviewPlayer {
    Q_OBJECT
public:
    explicit MediaPreviewPlayer(QObject *parent = nullptr);
    void setSource(const QUrl &url) override;
    void play() override;
    void stop() override;
    State playbackState() const override;
    QMediaPlayer *player;
    QAudioOutput *audio_output;
};

using PreviewPlayerFactory = std::function<PreviewPlayer *(QObject *parent)>;
// Chooses the player the manager makes when it is first created; call before that.
void setPreviewPlayerFactory(PreviewPlayerFactory factory);

// The one audio preview of the program: at most one file sounds at a time, and every preview
// button learns which file plays through playing_state_changed.
class SoundPlayerManager final : public QObject {
    Q_OBJECT
public:
    // The single instance; made on first use, later calls return it untouched.
    static SoundPlayerManager &instance(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SoundPlayerManager)

    // Starts, restarts, switches to or (when it is playing already) stops the preview of `wavpath`.
    void play_sound(const QString &wavpath);
    void stop();

    PreviewPlayer *player = nullptr;
    std::optional<QString> current_wavpath;

signals:
    void playing_state_changed(const QString &path, bool playing);

private:
    explicit SoundPlayerManager(QObject *parent);
    void _on_playback_state_changed(PreviewPlayer::State state);
    bool _initialized = false;
};

// Not for use during static initialisation of other files.
SoundPlayerManager &player_manager();
