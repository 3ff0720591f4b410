#include "utils/media/waveformlevels.h"

#include "utils/media/childprocess.h"
#include "utils/media/mediautil.h"
#include "utils/media/soundfile.h"

#include <QFileInfo>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace waveformlevels {
namespace {

constexpr int kDecodeRate = 8000;
// A line's stretch decodes in well under a second; a file that takes longer draws no bars.
constexpr int kDecodeLimitMs = 10000;

bool readable_layout(const SF_INFO &info)
{
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX && container != SF_FORMAT_RF64)
        return false;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

// The first channel of [start_ms, end_ms) of any other audio or video file, decoded by ffmpeg at
// 8 kHz: enough for 80 bars. Only regular files: a pipe would hold the window until the limit.
SpanRead decode_first_channel(const QString &path, qint64 start_ms, qint64 end_ms)
{
    if (!QFileInfo(path).isFile())
        return {{}, QStringLiteral("no such file")};
    const QString ffmpeg = utool::ffmpeg_tool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {{}, QStringLiteral("ffmpeg not found")};
    const auto seconds = [](qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3); };
    const utool::ChildRun run = utool::run_child(
        ffmpeg,
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
         seconds(std::max<qint64>(0, start_ms)), QStringLiteral("-t"), seconds(std::max<qint64>(1, end_ms - start_ms)),
         QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
         QStringLiteral("pan=mono|c0=c0"), QStringLiteral("-ar"), QString::number(kDecodeRate), QStringLiteral("-f"),
         QStringLiteral("f32le"), QStringLiteral("-")},
        kDecodeLimitMs);
    if (!run.ok())
        return {{}, run.error_text()};
    SpanRead read;
    const qsizetype count = run.output.size() / qsizetype(sizeof(float));
    read.values.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const float v = qFromLittleEndian<float>(run.output.constData() + i * qsizetype(sizeof(float)));
        read.values.push_back(std::isfinite(v) ? double(v) : 0.0);
    }
    return read;
}

}  // namespace

QList<double> rms_bins(const std::vector<double> &values)
{
    QList<double> levels;
    if (values.empty())
        return levels;
    const size_t bin = (values.size() + kBars - 1) / kBars;
    levels.reserve(kBars);
    for (size_t i = 0; i < size_t(kBars); ++i) {
        const size_t from = std::min(values.size(), i * bin);
        const size_t to = std::min(values.size(), from + bin);
        double sum = 0;
        for (size_t j = from; j < to; ++j)
            sum += values[j] * values[j];
        levels.append(to > from ? std::sqrt(sum / double(to - from)) : 0.0);
    }
    return levels;
}

SpanRead read_first_channel(const QString &path, qint64 start_ms, qint64 end_ms)
{
    // Through SoundFile: a pipe or a WAV whose chunks loop would hold libsndfile, and the window, for ever.
    const SoundFile file(path);
    if (!file)
        return {{}, QStringLiteral("not a readable WAV file")};
    const SF_INFO &info = file.info();
    if (!readable_layout(info))
        return {{}, QStringLiteral("not a PCM or floating-point WAV file")};
    const sf_count_t total = info.frames;
    sf_count_t first = sf_count_t(double(start_ms) / 1000.0 * info.samplerate);
    sf_count_t last = sf_count_t(double(end_ms) / 1000.0 * info.samplerate);
    first = std::max<sf_count_t>(0, std::min(first, total));
    last = std::max(first + 1, std::min(last, total));
    if (first >= total)
        return {};
    if (sf_seek(file.get(), first, SEEK_SET) < 0)
        return {{}, QString::fromUtf8(sf_strerror(file.get()))};

    // Read in blocks and keep the first channel only, so a long span never sits whole in memory
    // with all its channels.
    const int channels = std::max(1, info.channels);
    const sf_count_t block = 65536;
    std::vector<double> frames(size_t(block) * size_t(channels));
    SpanRead read;
    read.values.reserve(size_t(last - first));
    for (sf_count_t left = last - first; left > 0;) {
        const sf_count_t got = sf_readf_double(file.get(), frames.data(), std::min(block, left));
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f) {
            const double v = frames[size_t(f) * size_t(channels)];
            read.values.push_back(std::isfinite(v) ? v : 0.0);  // a damaged float file draws no bar
        }
        left -= got;
    }
    return read;
}

Levels strip_levels(const QString &audio_path, qint64 start_ms, qint64 end_ms)
{
    Levels out;
    if (audio_path.isEmpty())
        return out;
    const SpanRead span = audio_path.toLower().endsWith(QLatin1String(".wav"))
                              ? read_first_channel(audio_path, start_ms, end_ms)
                              : decode_first_channel(audio_path, start_ms, end_ms);
    out.error = span.error;
    if (!out.error.isEmpty())
        return out;
    out.levels = rms_bins(span.values);
    const auto loudest = std::max_element(out.levels.cbegin(), out.levels.cend());
    if (loudest == out.levels.cend() || *loudest <= 0)
        return out;  // silence stays flat
    const double top = *loudest;
    for (double &level : out.levels)
        level /= top;
    return out;
}

}  // namespace waveformlevels
