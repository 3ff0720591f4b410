#pragma once

#include <QString>
#include <QStringList>

// Dubbed clips joined end to end into one WAV track: no gap, no silence, no cross-fade. The track
// takes the highest sample rate, channel count and sample width of its clips; a clip below them
// is converted up (a mono clip is repeated on every channel).
namespace clipjoin {

// Writes the joined clips to `path`, one clip in memory at a time. Throws std::runtime_error
// when a clip is not a WAV file libsndfile reads or the track cannot be written; an empty list
// writes nothing and throws too.
void join_wav(const QStringList &clips, const QString &path);

}  // namespace clipjoin
