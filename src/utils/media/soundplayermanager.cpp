/*
 * Plays one local file at a time through a replaceable player and tells listeners when a path
 * starts or stops. play_sound() and stop() drive the player; its state signal comes back to
 * _on_playback_state_changed(), which handles a preview that ends by itself. All three share
 * current_wavpath, which is set while a preview is active and empty otherwise.
 */
#include "utils/media/soundplayermanager.h"

#include "config/devlog.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace {

// A function-local static, so the default is in place whenever setPreviewPlayerFactory() or the
// manager first asks for it, whatever the initialisation order of the files.
PreviewPlayerFactory &factory()
{
    static PreviewPlayerFactory f = [](QObject *parent) -> PreviewPlayer * { return new MediaPreviewPlayer(parent); };
    return f;
}

PreviewPlayer::State fromQt(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState: return PreviewPlayer::State::Playing;
    case QMediaPlayer::PausedState: return PreviewPlayer::State::Paused;
    case QMediaPlayer::StoppedState: break;
    }
    return PreviewPlayer::State::Stopped;
}

}  // namespace

MediaPreviewPlayer::MediaPreviewPlayer(QObject *parent)
    : PreviewPlayer(parent), player(new QMediaPlayer(this)), audio_output(new QAudioOutput(this))
{
    player->setAudioOutput(audio_output);
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { emit playbackStateChanged(fromQt(state)); });
}

void MediaPreviewPlayer::setSource(const QUrl &url) { player->setSource(url); }
void MediaPreviewPlayer::play() { player->play(); }
void MediaPreviewPlayer::stop() { player->stop(); }
PreviewPlayer::State MediaPreviewPlayer::playbackState() const { return fromQt(player->playbackState()); }

void setPreviewPlayerFactory(PreviewPlayerFactory f) { factory() = std::move(f); }

SoundPlayerManager &SoundPlayerManager::instance(QObject *parent)
{
    // The parent counts on the creating call only; a parent passed later is ignored.
    static SoundPlayerManager *_instance = nullptr;
    if (!_instance)
        _instance = new SoundPlayerManager(parent);
    return *_instance;
}

SoundPlayerManager::SoundPlayerManager(QObject *parent) : QObject(parent)
{
    if (_initialized)
        return;
    _initialized = true;
    player = factory()(this);
    current_wavpath.reset();
    connect(player, &PreviewPlayer::playbackStateChanged, this, &SoundPlayerManager::_on_playback_state_changed);
}

void SoundPlayerManager::play_sound(const QString &wavpath)
{
    if (wavpath.isEmpty())
        return;
    // A second click on the playing file is a stop. A paused file does not match and is loaded and
    // started again from its beginning.
    if (current_wavpath == wavpath && player->playbackState() == PreviewPlayer::State::Playing) {
        stop();
        return;
    }
    if (current_wavpath && *current_wavpath != wavpath) {
        // Copied first: player->stop() can run the Stopped handler before it returns, and that
        // handler resets current_wavpath.
        const QString old = *current_wavpath;
        player->stop();
        emit playing_state_changed(old, false);
    }
    current_wavpath = wavpath;
    player->setSource(QUrl::fromLocalFile(wavpath));
    player->play();
    emit playing_state_changed(wavpath, true);
    dev_log(QStringLiteral("play_sound播放： ") + wavpath);
}

void SoundPlayerManager::stop()
{
    if (!current_wavpath || current_wavpath->isEmpty())
        return;
    const QString old = *current_wavpath;
    player->stop();
    // An empty URL makes QMediaPlayer discard the media instead of keeping the file as its source.
    player->setSource(QUrl());
    current_wavpath.reset();
    emit playing_state_changed(old, false);
}

void SoundPlayerManager::_on_playback_state_changed(PreviewPlayer::State state)
{
    if (state != PreviewPlayer::State::Stopped || !current_wavpath)
        return;
    // The path is copied and the state reset before the signal, so a slot that calls play_sound()
    // finds no active preview.
    const QString ended = *current_wavpath;
    current_wavpath.reset();
    player->setSource(QUrl());
    emit playing_state_changed(ended, false);
}

SoundPlayerManager &player_manager() { return SoundPlayerManager::instance(); }
