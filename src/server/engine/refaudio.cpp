#include "server/engine/refaudio.h"

#include "utils/devlog.h"
#include "utils/media/mediautil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <soxr.h>

#include <stdexcept>
#include <vector>

namespace refaudio {

namespace {

bool is_integer_pcm(int subtype)
{
    return subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24 ||
           subtype == SF_FORMAT_PCM_32;
}

SF_INFO wav_format(int rate, int channels, int subtype)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    return info;
}

// Files libsndfile cannot read (video, compressed audio) are decoded by ffmpeg first.
std::optional<Sound> decode(const QString &path)
{
    if (auto sound = read_sound(path))
        return sound;
    QTemporaryDir tmp;
    const QString wav = tmp.filePath(QStringLiteral("decoded.wav"));
    QProcess ffmpeg;
    ffmpeg.start(utool::ffmpeg_tool(QStringLiteral("ffmpeg")),
                 {QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(path).absoluteFilePath(), QStringLiteral("-vn"),
                  QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wav});
    if (!ffmpeg.waitForStarted() || !ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        return std::nullopt;
    return read_sound(wav);
}

}  // namespace

std::optional<Sound> read_sound(const QString &path)
{
    const SoundFile f(path);
    if (!f)
        return std::nullopt;
    const SF_INFO &info = f.info();
    Sound sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // Only integer PCM widths are kept; anything else is written as 16-bit PCM.
    sound.subtype = is_integer_pcm(subtype) ? subtype : SF_FORMAT_PCM_16;
    sound.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(f.get(), sound.samples.data(), info.frames);
    sound.samples.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
    return sound;
}

std::vector<float> resample(const float *in, size_t frames, int channels, int from_rate, int to_rate)
{
    if (frames == 0)
        return {};
    if (from_rate == to_rate)
        return std::vector<float>(in, in + frames * size_t(channels));
    const size_t out_frames = size_t(double(frames) * to_rate / from_rate + 0.5);
    std::vector<float> out(out_frames * size_t(channels));
    size_t done = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    if (const soxr_error_t err = soxr_oneshot(from_rate, to_rate, unsigned(channels), in, frames, nullptr, out.data(),
                                              out_frames, &done, &io, nullptr, nullptr))
        throw std::runtime_error(std::string("resampling failed: ") + err);
    out.resize(done * size_t(channels));
    return out;
}

WavWriter::WavWriter(const QString &path, int rate, int channels, int subtype)
    : m_path(path), m_channels(channels), m_file(path, wav_format(rate, channels, subtype))
{
    if (!m_file)
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + sf_strerror(nullptr));
    sf_command(m_file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

void WavWriter::write(const std::vector<float> &samples)
{
    const sf_count_t frames = sf_count_t(samples.size() / size_t(m_channels));
    if (sf_writef_float(m_file.get(), samples.data(), frames) != frames)
        throw std::runtime_error("short write " + m_path.toStdString());
}

std::optional<qint64> time_to_ms(const QString &time_str)
{
    const QStringList fields = QString(time_str).replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char(':'));
    if (fields.size() != 3)
        return std::nullopt;
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        parts[i] = fields[i].trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return qint64((parts[0] * 3600 + parts[1] * 60 + parts[2]) * 1000);
}

bool crop_and_resample(const QList<srt_row> &data_list, const QString &input_file, const QString &out_dir,
                       int target_frame_rate)
{
    if (!QDir().mkpath(out_dir))
        throw std::runtime_error("cannot create " + out_dir.toStdString());
    try {
        dev_log(QStringLiteral("正在加载音频文件: ") + input_file + QStringLiteral(" ..."));
        const std::optional<Sound> decoded = decode(input_file);
        if (!decoded)
            throw std::runtime_error("cannot decode " + input_file.toStdString());
        const Sound &rec = *decoded;
        const qint64 total_frames = qint64(rec.samples.size()) / std::max(rec.channels, 1);
        for (qsizetype k = 0; k < data_list.size(); ++k) {
            const srt_row &row = data_list[k];
            const auto start_opt = row.start ? time_to_ms(*row.start) : std::nullopt;
            const auto end_opt = row.end ? time_to_ms(*row.end) : std::nullopt;
            if (!start_opt || !end_opt)
                throw std::runtime_error("row " + std::to_string(k) + " has no valid start or end");
            const qint64 start = start_opt.value_or(0), end = end_opt.value_or(0);
            const qint64 from = std::clamp(start * rec.rate / 1000, qint64(0), total_frames);
            const qint64 to = std::clamp(end * rec.rate / 1000, from, total_frames);
            const QString path = QDir(out_dir).absoluteFilePath(QString::number(k) + QStringLiteral(".wav"));
            WavWriter(path, target_frame_rate, rec.channels, rec.subtype)
                .write(resample(rec.samples.data() + from * rec.channels, size_t(to - from), rec.channels, rec.rate,
                                target_frame_rate));
            dev_log(QStringLiteral("切割的音频片段 (时长: %1秒)：").arg(double(end - start) / 1000.0, 0, 'f', 2) + path);
        }
        return true;
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("切割失败：") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace refaudio
