/*
 * Reads speech segments from JSON, turns them into sorted, non-overlapping pieces of the source in
 * seconds, and builds the ffmpeg argument lists that encode and join those pieces.
 * clip_timeline_of runs the reading half: it settles the sample rate, extracts the segments, then
 * widens, clamps and merges them. The encoding half takes that timeline either one piece per run
 * or in batches of neighbouring pieces, and the join command puts the resulting files together.
 * The functions share no state; batches refer to pieces by index, so they are valid only with the
 * timeline they were made from.
 */
#include "server/export/clipplan.h"

#include "json/orderedjson.h"
#include "server/export/exportfailure.h"
#include "server/export/exporttext.h"
#include "utils/records/videoinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace videoexport {

std::optional<double> _clip_num(const QVariant &value)
{
    // A QVariant holding true would convert to 1, so truth values are turned away before the
    // conversion.
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double clip_sample_rate(const QJsonValue &vad_data)
{
    if (!vad_data.isObject())
        return 16000;
    const QJsonObject object = vad_data.toObject();
    // The first key with a usable rate wins. A value that truncates to less than 1 is passed over,
    // so the rate used as a divisor later is at least 1.
    for (const char *key : {"sample_rate", "sampling_rate", "sr"}) {
        const std::optional<double> rate = _clip_num(object.value(QLatin1String(key)).toVariant());
        if (rate && std::trunc(*rate) >= 1)
            return std::trunc(*rate);
    }
    return 16000;
}

namespace {

QJsonArray clip_items(const QJsonValue &vad_data)
{
    if (vad_data.isArray())
        return vad_data.toArray();
    if (!vad_data.isObject())
        return {};
    const QJsonObject object = vad_data.toObject();
    for (const char *key : {"segments", "clips", "speech", "data", "results", "items"})
        if (object.value(QLatin1String(key)).isArray())
            return object.value(QLatin1String(key)).toArray();
    // An object without any of these lists is taken as a single segment itself, so {"start": 1,
    // "end": 2} works as a whole file.
    return QJsonArray{object};
}

}  // namespace

ClipPieces _extract_clip_segments(const QJsonValue &vad_data, double sample_rate)
{
    struct Unit {
        const char *start;
        const char *end;
        double factor;
    };
    // The order decides when an item carries several units: samples come before milliseconds, and
    // those before seconds. With a rate of 16000, start_sample 32000 and end_sample 48000 give the
    // piece 2.0 to 3.0.
    const Unit units[] = {{"start_sample", "end_sample", 1.0 / sample_rate},
                          {"start_ms", "end_ms", 0.001},
                          {"start_time", "end_time", 1.0},
                          {"start", "end", 1.0}};
    ClipPieces pieces;
    for (const QJsonValue &item : clip_items(vad_data)) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        for (const Unit &unit : units) {
            if (!object.contains(QLatin1String(unit.start)) && !object.contains(QLatin1String(unit.end)))
                continue;
            const auto start = _clip_num(object.value(QLatin1String(unit.start)).toVariant());
            const auto end = _clip_num(object.value(QLatin1String(unit.end)).toVariant());
            if (start && end) {
                const double s = *start * unit.factor, e = *end * unit.factor;
                if (e > s)
                    pieces.emplace_back(std::max(0.0, s), std::max(0.0, e));
            }
            // The first unit of which either field is present settles the item, even if its values
            // were unusable; later units are not tried as a substitute.
            break;
        }
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

ClipPieces _merge_clip_segments(ClipPieces segments)
{
    std::sort(segments.begin(), segments.end());
    ClipPieces merged;
    for (const ClipPiece &piece : segments) {
        // Pieces that overlap, touch or lie within a microsecond become one. The larger end is
        // kept because a piece may lie inside the one before: (1, 3) and (2, 2.5) give (1, 3).
        // Looking only at the last merged piece is enough because the input is sorted.
        if (!merged.empty() && piece.first <= merged.back().second + 1e-06)
            merged.back().second = std::max(merged.back().second, piece.second);
        else
            merged.push_back(piece);
    }
    return merged;
}

ClipPieces _build_clip_timeline(const ClipPieces &segments, double duration, double pinghua, bool hold_start,
                                bool hold_end)
{
    const ClipPieces merged = _merge_clip_segments(segments);
    const double pad = pinghua > 0 ? pinghua : 0.0;
    ClipPieces pieces;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        auto [start, end] = merged[i];
        if (pad > 0) {
            // Gaps are measured between the unwidened neighbours, so the result does not depend on
            // the order of widening. A side is widened by the full margin or not at all. With
            // margin 0.2, (1, 2) and (2.3, 3) in a 10 s source become (0.8, 2.2) and (2.1, 3.2),
            // which the last merge joins into (0.8, 3.2); had the gap been 0.1, both inner edges
            // would stay put.
            const double prev_end = i == 0 ? 0.0 : merged[i - 1].second;
            const double next_start = i + 1 == merged.size() ? duration : merged[i + 1].first;
            const double widened_start = start - prev_end >= pad ? start - pad : start;
            const double widened_end = next_start - end >= pad ? end + pad : end;
            start = widened_start;
            end = widened_end;
        }
        pieces.emplace_back(start, end);
    }
    // The hold flags stretch only existing pieces, so a source without speech still yields an
    // empty timeline.
    if (!pieces.empty() && hold_start)
        pieces.front().first = 0.0;
    if (!pieces.empty() && hold_end)
        pieces.back().second = duration;
    ClipPieces kept;
    for (auto [start, end] : pieces) {
        // std::clamp requires the upper bound not to lie below the lower one, so the duration must
        // not be negative.
        start = std::clamp(start, 0.0, duration);
        end = std::clamp(end, 0.0, duration);
        // Pieces of 0.1 ms or less, among them those wholly past the end of the source, are
        // dropped.
        if (end - start > 0.0001)
            kept.emplace_back(start, end);
    }
    // Widening can make neighbours overlap; without this second merge the shared stretch would
    // appear twice in the output.
    return _merge_clip_segments(kept);
}

double clip_length(const ClipPieces &pieces, std::optional<std::size_t> count)
{
    double total = 0;
    const std::size_t n = std::min(pieces.size(), count.value_or(pieces.size()));
    for (std::size_t i = 0; i < n; ++i)
        total += pieces[i].second - pieces[i].first;
    return total;
}

int clip_parallel_width(int configured)
{
    if (configured > 0)
        return configured;
    // One short piece keeps only about two cores busy (the encoder's start and end barely
    // overlap), so half the processors' worth of pieces fill the machine.
    return std::clamp(QThread::idealThreadCount() / 2, 2, 8);
}

namespace {

QString gain_filter(double factor)
{
    return std::abs(factor - 1.0) > 0.000001 ? QStringLiteral(",volume=") + fixed(factor, 4) : QString();
}

}  // namespace

QString clip_audio_filter(double factor)
{
    // Plain apad adds silence without end, so the command using this filter has to bound its
    // output, as the piece command does with -t.
    return QStringLiteral("apad") + gain_filter(factor);
}

int clip_batch_limit(int configured)
{
    // Enough pieces that an encode runs long past its start-up; few enough that the filter graph
    // (a branch per piece, every decoded frame offered to each) stays small.
    return configured > 0 ? configured : 64;
}

std::vector<ClipBatch> clip_batches(const ClipPieces &timeline, int width, int limit)
{
    const std::size_t n = timeline.size();
    if (n == 0)
        return {};
    const std::size_t most = std::size_t(std::max(1, limit));
    // The number of runs is the wanted width, capped at one piece per run, or more when the limit
    // demands it: 300 pieces with width 4 and limit 64 need 5 runs. It is never above the number
    // of pieces, so each batch can get at least one.
    const std::size_t count = std::max(std::min(std::size_t(std::max(1, width)), n), (n + most - 1) / most);
    const double total = clip_length(timeline);
    std::vector<ClipBatch> batches;
    std::size_t first = 0;
    double reached = 0;
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t left = count - b - 1;  // batches still to come after this one
        // Leaves no more pieces than the later batches can hold: of 300 pieces with 4 batches to
        // follow at 64 each, the first must take 44. The comparison comes before the subtraction
        // because size_t would wrap below zero. For the last batch this equals all remaining
        // pieces, so rounding in the lengths cannot lose one.
        const std::size_t fewest = std::max<std::size_t>(1, n - first > left * most ? n - first - left * most : 1);
        // Keeps back one piece for each batch still to come.
        const std::size_t largest = std::min(most, n - first - left);
        const double target = total * double(b + 1) / double(count);
        std::size_t taken = 0;
        // A piece joins while its middle lies before this batch's share of the total length.
        while (taken < largest) {
            const ClipPiece &next = timeline[first + taken];
            const double length = next.second - next.first;
            // With lengths 4, 4, 2 and two batches, the first target is 5. The second piece has
            // its middle at 6, so it starts the next batch, giving lengths 4 and 6.
            if (taken >= fewest && reached + length / 2 > target)
                break;
            reached += length;
            ++taken;
        }
        batches.push_back({first, taken});
        first += taken;
    }
    return batches;
}

QStringList clip_piece_arguments(const ClipPiece &piece, const ClipCommandInputs &inputs, const QString &piece_file)
{
    const QString start = fixed(piece.first, 6);
    // -ss stands before -i and so seeks the input. It is repeated for the external audio because
    // the option applies only to the input that follows; without it sound and picture would drift
    // apart by the start time.
    QStringList args{QStringLiteral("-y"), QStringLiteral("-ss"), start, QStringLiteral("-i"), inputs.source_video};
    if (!inputs.external_audio.isEmpty())
        args << QStringLiteral("-ss") << start << QStringLiteral("-i") << inputs.external_audio;
    // After the inputs, -t limits the output, which also ends the endless padding of the audio
    // filter.
    args << QStringLiteral("-t") << fixed(piece.second - piece.first, 6) << QStringLiteral("-map")
         << QStringLiteral("0:v:0") << QStringLiteral("-map")
         << (inputs.external_audio.isEmpty() ? QStringLiteral("0:a:0") : QStringLiteral("1:a:0"));
    args << inputs.encoder_args;
    args << aac_audio_arguments() << QStringLiteral("-af") << clip_audio_filter(inputs.volume_factor) << QStringLiteral("-movflags")
         << QStringLiteral("+faststart") << QStringLiteral("-stats") << piece_file;
    return args;
}

QStringList clip_batch_arguments(const ClipPieces &timeline, const ClipBatch &batch, const ClipCommandInputs &inputs,
                                 const QString &batch_file)
{
    // The inputs are sought to the first piece, so times inside the graph count from there: in a
    // batch starting at 12.5, the piece 20 to 23 is cut from 7.5 with length 3.
    const double origin = timeline[batch.first].first;
    const QString seek = fixed(origin, 6);
    const QString k = QString::number(batch.count);
    // A filter output can feed only one consumer, so split and asplit make one copy of the stream
    // per piece.
    QString graph = QStringLiteral("[0:v:0]split=") + k;
    QString audio = QStringLiteral(";[") + (inputs.external_audio.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")) +
                    QStringLiteral(":a:0]asplit=") + k;
    QString chains, joined;
    for (std::size_t i = 0; i < batch.count; ++i) {
        const QString n = QString::number(i);
        const ClipPiece &piece = timeline[batch.first + i];
        const QString from = fixed(piece.first - origin, 6), length = fixed(piece.second - piece.first, 6);
        graph += QStringLiteral("[v") + n + QLatin1Char(']');
        audio += QStringLiteral("[a") + n + QLatin1Char(']');
        // As an input seek to the piece: frames from its start, their times counted from it, as
        // long as the piece; then the constant rate the encoder's frame sync gives, up to the
        // first frame slot at or after the length (the epsilon only absorbs rounding of L/TB).
        chains += QStringLiteral(";[v") + n + QStringLiteral("]trim=start=") + from + QStringLiteral(",setpts=PTS-round(") +
                  from + QStringLiteral("/TB),trim=duration=") + length +
                  QStringLiteral(",fps=source_fps:start_time=0,select='lt(n,ceil(") + length +
                  QStringLiteral("/TB-0.000001))'[w") + n + QLatin1Char(']');
        // The sound is cut in the same way, and whole_dur fills it with silence up to the piece's
        // length when the source audio ends early, which keeps the following pieces in step with
        // the picture.
        chains += QStringLiteral(";[a") + n + QStringLiteral("]atrim=start=") + from +
                  QStringLiteral(",asetpts=PTS-STARTPTS,atrim=duration=") + length + QStringLiteral(",apad=whole_dur=") +
                  length + gain_filter(inputs.volume_factor) + QStringLiteral("[b") + n + QLatin1Char(']');
        // concat expects its inputs segment by segment, video before audio within each, so the
        // labels run [w0][b0][w1][b1].
        joined += QStringLiteral("[w") + n + QStringLiteral("][b") + n + QLatin1Char(']');
    }
    graph += audio + chains + QLatin1Char(';') + joined + QStringLiteral("concat=n=") + k + QStringLiteral(":v=1:a=1[v][a]");
    QStringList args{QStringLiteral("-y"), QStringLiteral("-ss"), seek, QStringLiteral("-i"), inputs.source_video};
    if (!inputs.external_audio.isEmpty())
        args << QStringLiteral("-ss") << seek << QStringLiteral("-i") << inputs.external_audio;
    args << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[v]")
         << QStringLiteral("-map") << QStringLiteral("[a]") << inputs.encoder_args << aac_audio_arguments()
         << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-stats") << batch_file;
    return args;
}

QStringList clip_join_arguments(const QString &concat_list, const QStringList &output_arguments)
{
    // -safe 0 lets the list name absolute paths. The video is copied, so the listed files must
    // share their video encoding parameters, while the audio is encoded again. The caller's
    // arguments come last and have to supply the output file.
    return QStringList{QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                       QStringLiteral("0"),  QStringLiteral("-i"), concat_list, QStringLiteral("-c:v"), QStringLiteral("copy")} +
           aac_audio_arguments() +
           QStringList{QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-stats")} + output_arguments;
}

namespace {

QJsonValue read_segments_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExportFailure(QStringLiteral("VAD 检测结果不存在，请先完成人声检测"));
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark is not part of the JSON text and is cut off before parsing.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString error;
    const std::optional<ojson::Value> parsed = ojson::loads(bytes, &error);
    if (!parsed)
        throw ExportFailure(QStringLiteral("VAD 检测结果无法解析：") + error);
    return parsed->toQJson();
}

}  // namespace

ClipTimeline clip_timeline_of(const QVariantMap &videoinfo, double duration)
{
    const QString segments_file = records::videoinfo::video_clip_json(videoinfo);
    if (segments_file.isEmpty() || !QFileInfo(segments_file).isFile())
        throw ExportFailure(QStringLiteral("VAD 检测结果不存在，请先完成人声检测"));
    const QJsonValue vad = read_segments_file(segments_file);
    ClipTimeline plan;
    plan.sample_rate = clip_sample_rate(vad);
    // A usable rate in the job overrides the one from the file. This has to happen before
    // extraction, which divides sample positions by it: sample 32000 is 2 s at 16000 but 4 s at
    // 8000.
    if (const auto given = _clip_num(videoinfo.value(records::videoinfo::keys::vad_sample_rate));
        given && std::trunc(*given) >= 1)
        plan.sample_rate = std::trunc(*given);
    const ClipPieces segments = _extract_clip_segments(vad, plan.sample_rate);
    if (segments.empty())
        throw ExportFailure(QStringLiteral("VAD 结果中没有有效语音片段"));
    // A missing or unreadable margin counts as 0, which leaves the segments unwidened.
    const double pinghua = _clip_num(videoinfo.value(records::videoinfo::keys::pinghua)).value_or(0.0);
    plan.pieces = _build_clip_timeline(segments, duration, pinghua, records::videoinfo::hold_start(videoinfo),
                                       records::videoinfo::hold_end(videoinfo));
    if (plan.pieces.empty())
        throw ExportFailure(QStringLiteral("没有可保留的片段"));
    return plan;
}

}  // namespace videoexport
