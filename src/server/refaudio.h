#pragma once

#include "utils/srtrow.h"

#include <QList>
#include <QString>

#include <optional>

// Per-row reference clips for the speech server, cut from one long recording.
namespace refaudio {

// "HH:MM:SS,mmm" (or with "." before the fraction; any field may have a fraction) in whole
// milliseconds, truncated; nothing unless there are exactly three numeric fields.
std::optional<qint64> time_to_ms(const QString &time_str);

// Writes clip k (0-based position in data_list) as "k.wav" in out_dir: the span [start, end) of the
// recording at target_frame_rate, channels and sample width kept. The recording is decoded once.
// False when a row or the recording cannot be handled (clips written before stay). Throws when
// out_dir cannot be created.
bool crop_and_resample(const QList<srt_row> &data_list, const QString &input_file, const QString &out_dir,
                       int target_frame_rate = 16000);

}  // namespace refaudio
