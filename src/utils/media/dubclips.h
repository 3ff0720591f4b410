#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QStringList>

// The dubbed clips of a draft's rows, one file per row in the clip folder, named by the request
// that made them: a row that is dubbed again with other words or another voice gets a new file.
namespace dubclips {

// The clips in `clip_dir` that no row of `rows` names and that are not `keep` (the finished
// track where it is a clip itself). Only files named as the speech job names its clips count.
QStringList unnamed(const QString &clip_dir, const QList<srtrow::srt_row> &rows, const QString &keep = {});

// Removes those clips; how many there were.
qsizetype remove_unnamed(const QString &clip_dir, const QList<srtrow::srt_row> &rows, const QString &keep = {});

// The merged tracks in the top of `draft_dir` (named as the speech job names them, as clips are)
// other than `track` and other than those whose file name `named` mentions: the draft's record
// may name a file of the same form (an audio track taken out of the video), and keeps it.
QStringList unnamed_tracks(const QString &draft_dir, const QString &track, const QString &named);

// Removes those tracks; how many there were.
qsizetype remove_unnamed_tracks(const QString &draft_dir, const QString &track, const QString &named);

}  // namespace dubclips
