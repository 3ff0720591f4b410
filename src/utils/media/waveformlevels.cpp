#include "utils/media/waveformlevels.h"

#include "utils/media/soundfile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace waveformlevels {
namespace {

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

QList<double> fallback_pattern()
{
    static const double pattern[] = {0.2, 0.5, 0.8, 0.4, 0.9, 0.6, 0.3, 0.7};
    QList<double> levels;
    levels.reserve(kBars);
    for (int i = 0; i < kBars; ++i)
        levels.append(pattern[i % 8]);
    return levels;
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
    if (!audio_path.isEmpty() && audio_path.toLower().endsWith(QLatin1String(".wav"))) {
        const SpanRead span = read_first_channel(audio_path, start_ms, end_ms);
        out.error = span.error;
        out.levels = rms_bins(span.values);
    }
    const auto loudest = std::max_element(out.levels.cbegin(), out.levels.cend());
    if (loudest == out.levels.cend() || *loudest <= 0)
        out.levels = fallback_pattern();
    const double top = *std::max_element(out.levels.cbegin(), out.levels.cend());
    for (double &level : out.levels)
        level /= top;
    return out;
}

}  // namespace waveformlevels
