/*
 * Holds the volume and mute logic shared by the players and chooses which player gets created. A
 * setter stores the value, applies it, then emits, so a slot already reads the new value.
 */
#include "kit/mediaplayerbase.h"

#include "kit/mediaplayer.h"

#include <algorithm>

namespace kit {

MediaPlayerBase::MediaPlayerBase(QObject *parent) : QObject(parent) {}

void MediaPlayerBase::setVolume(int volume)
{
    // Clamping comes before the comparison: 150 at volume 100 counts as no change and emits
    // nothing.
    volume = std::clamp(volume, 0, 100);
    if (volume == m_volume)
        return;
    m_volume = volume;
    _applyVolume(volume);
    emit volumeChanged(volume);
}

void MediaPlayerBase::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    _applyMuted(muted);
    emit mutedChanged(muted);
}

namespace {
MediaPlayerFactory &factory()
{
    static MediaPlayerFactory f;
    return f;
}
}  // namespace

MediaPlayerBase *createMediaPlayer(QObject *parent)
{
    // Calling an empty std::function throws, hence the test.
    if (factory())
        return factory()(parent);
    return new MediaPlayer(parent);
}

void setMediaPlayerFactory(MediaPlayerFactory f) { factory() = std::move(f); }

}  // namespace kit
