#pragma once

// Filter scripts and join lists of the dubbed video's merges: the speech track built from the
// dubbed clips, the background cut to the same segments and mixed under it, and the concat lists
// that join rendered pieces.
#include "server/export/dubtimeline.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace videoexport {

// Clips per ffmpeg run of the speech track.
inline constexpr int kAudioGroupSize = 50;

// The filter script of one group of clips (inputs 0..n-1 in the group's order), ending in "[aout]".
QString audio_group_script(const QList<DubAudioEntry> &group);

// The background mix: every batch's chains relabelled "[s_<n>]" and joined per batch, the batches
// joined, raised by 1.4 and mixed with the speech track (input 1) into "[aout]". Nothing when no
// batch holds a chain.
std::optional<QString> background_mix_script(const QList<QStringList> &back_audio_filter_lines);

// A concat-demuxer list of absolute `files`; nothing when a path holds a line break, which the
// list format cannot carry.
std::optional<QString> concat_list(const QStringList &files);

}  // namespace videoexport
