#pragma once

// The silence-removal plan: speech segments read from the voice-activity file, widened by the
// smoothing margin and turned into the pieces of the source to keep, and the ffmpeg commands that
// cut each piece and join them.
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace videoexport {

using ClipPiece = std::pair<double, double>;  // (start, end) in seconds
using ClipPieces = std::vector<ClipPiece>;

// A number of a JSON or `videoinfo` value; nothing for none, a truth value or what does not read.
std::optional<double> _clip_num(const QVariant &value);

// The samples per second the segment file names, else 16000.
double clip_sample_rate(const QJsonValue &vad_data);

ClipPieces _extract_clip_segments(const QJsonValue &vad_data, double sample_rate);
ClipPieces _merge_clip_segments(ClipPieces segments);
ClipPieces _build_clip_timeline(const ClipPieces &segments, double duration, double pinghua, bool hold_start,
                                bool hold_end);

// The pieces a silence-removal job keeps of a source `duration` seconds long, from the job's
// segment file (videoinfo's video_clip_json), its sample rate, smoothing and hold flags.
struct ClipTimeline {
    ClipPieces pieces;
    double sample_rate = 16000;
};
// Throws ExportFailure with the text for the user when the segment file is missing or unreadable
// or leaves nothing to keep.
ClipTimeline clip_timeline_of(const QVariantMap &videoinfo, double duration);

// Sum of the lengths of `pieces`, of the first `count` of them when given.
double clip_length(const ClipPieces &pieces, std::optional<std::size_t> count = std::nullopt);

// How many pieces are encoded at once: `configured` when above 0, else sized to the processors.
int clip_parallel_width(int configured);

// "apad", with ",volume=<factor>" when the gain is not 1.
QString clip_audio_filter(double factor);

// Neighbouring pieces of the timeline that one ffmpeg run encodes: [first, first + count).
struct ClipBatch {
    std::size_t first = 0;
    std::size_t count = 0;
};

// At least `width` runs of neighbouring pieces when there are enough pieces, of about equal
// length, none of more than `limit` pieces.
std::vector<ClipBatch> clip_batches(const ClipPieces &timeline, int width, int limit);

// How many pieces one run takes at most: `configured` when above 0 (1: a run per piece).
int clip_batch_limit(int configured);

// What a piece command needs besides its piece.
struct ClipCommandInputs {
    QString source_video;
    QString external_audio;  // empty: the video's own first audio stream
    QStringList encoder_args;
    double volume_factor = 1.0;
};

// ffmpeg arguments (without the program) that cut `piece` into `piece_file`.
QStringList clip_piece_arguments(const ClipPiece &piece, const ClipCommandInputs &inputs, const QString &piece_file);

// ffmpeg arguments (without the program) that encode the pieces of `batch` into `batch_file`: one
// seek to its first piece, the source decoded once, each piece cut from it and put on the frame
// grid and length that its own encode by clip_piece_arguments gives, then the pieces in a row.
QStringList clip_batch_arguments(const ClipPieces &timeline, const ClipBatch &batch, const ClipCommandInputs &inputs,
                                 const QString &batch_file);

// ffmpeg arguments (without the program) that join the pieces listed in `concat_list`.
QStringList clip_join_arguments(const QString &concat_list, const QStringList &output_arguments);

}  // namespace videoexport
