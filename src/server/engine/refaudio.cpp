/*
 * Cuts one clip per row out of a long recording and writes each as a WAV at the wanted rate.
 * crop_and_resample opens the recording once, then for each row turns the times into frames,
 * seeks, reads just that span, resamples it and hands it to a WavWriter. Files are read directly
 * where libsndfile can and through a temporary ffmpeg decode where it cannot. Samples travel as
 * interleaved floats, so buffer sizes are frames times channels throughout. Inner failures are
 * exceptions, which crop_and_resample turns into a log line and false.
 */
#include "server/engine/refaudio.h"

#include "config/devlog.h"
#include "formats/srttime.h"
#include "platform/lazylibrary.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/media/mediautil.h"
#include "utils/media/soundfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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

// The file opened for reading (its chunk structure checked first), its format in `sound`.
std::unique_ptr<SoundFile> open_checked(const QString &path, Sound &sound)
{
    auto f = std::make_unique<SoundFile>(path);
    if (!*f)
        return nullptr;
    const SF_INFO &info = f->info();
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // Only integer PCM widths are kept; anything else is written as 16-bit PCM.
    sound.subtype = is_integer_pcm(subtype) ? subtype : SF_FORMAT_PCM_16;
    return f;
}

// The recording opened for reading in pieces. What libsndfile cannot or must not read (video,
// compressed audio, a WAV with stray chunk lengths) is decoded by ffmpeg into a WAV in `tmp`
// first, in a child process that a stop ends.
std::unique_ptr<SoundFile> open_stream(const QString &path, const QTemporaryDir &tmp, Sound &format,
                                       const std::atomic_bool *stop)
{
    // The direct read comes first, so ffmpeg runs only for files that open_checked refuses.
    if (auto f = open_checked(path, format))
        return f;
    if (!tmp.isValid())
        return nullptr;
    const QString wav = tmp.filePath(QStringLiteral("decoded.wav"));
    const utool::ChildRun run = utool::run_ffmpeg_child(
        utool::ffmpeg_tool(QStringLiteral("ffmpeg")),
        {QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(path).absoluteFilePath(), QStringLiteral("-vn"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wav},
        -1, stop);
    // A stop during decoding also lands here, so the caller sees it as a recording that cannot be
    // decoded.
    if (!run.ok())
        return nullptr;
    return open_checked(wav, format);
}

// Frame of a time in ms, clamped to [0, total_frames] before it is multiplied, so extreme times
// cannot overflow.
qint64 frame_at(qint64 ms, int rate, qint64 total_frames)
{
    // The extra millisecond makes up for the division rounding down, so the last frames stay
    // reachable, and the min below trims any excess. With 24008 frames at 16000 Hz, last_ms is
    // 1500 + 1 = 1501, which gives frame 24016 and is cut to 24008.
    const qint64 last_ms = total_frames * 1000 / std::max(rate, 1) + 1;
    return std::min(std::clamp(ms, qint64(0), last_ms) * rate / 1000, total_frames);
}

// The resampler's calls, looked up on the first resampling; null when the library is missing.
struct Resampler {
    decltype(&soxr_io_spec) io_spec = nullptr;
    decltype(&soxr_oneshot) oneshot = nullptr;
};

const Resampler &resampler_calls()
{
    static const Resampler calls = [] {
        // Static like the table itself, so the library object is not destroyed when this lambda
        // returns while the pointers taken from it are still in use.
        static const LazyLibrary library("libsoxr.so.0");
        Resampler found{library.function<decltype(soxr_io_spec)>("soxr_io_spec"),
                        library.function<decltype(soxr_oneshot)>("soxr_oneshot")};
        // Either both calls are kept or neither is, so resample() needs to test only one pointer.
        if (!found.io_spec || !found.oneshot) {
            dev_log(QStringLiteral("resampler unavailable: ") + library.error());
            found = {};
        }
        return found;
    }();
    return calls;
}

}  // namespace

std::optional<Sound> sound_format(const QString &path)
{
    Sound sound;
    if (!open_checked(path, sound))
        return std::nullopt;
    return sound;
}

std::optional<Sound> read_sound(const QString &path)
{
    Sound sound;
    const auto f = open_checked(path, sound);
    if (!f)
        return std::nullopt;
    const sf_count_t frames = f->info().frames;
    // The buffer is sized from the header's frame count, then cut to what was really read; a
    // negative count is treated as zero.
    sound.samples.resize(size_t(frames) * size_t(sound.channels));
    const sf_count_t got = sf_readf_float(f->get(), sound.samples.data(), frames);
    sound.samples.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(sound.channels));
    return sound;
}

std::vector<float> resample(const float *in, size_t frames, int channels, int from_rate, int to_rate)
{
    if (frames == 0)
        return {};
    if (from_rate == to_rate)
        return std::vector<float>(in, in + frames * size_t(channels));
    // Rounds to the nearest frame: 1000 frames from 44100 to 16000 Hz give 362.81, so 363. A very
    // short input can round to 0, which is handled next.
    const size_t out_frames = size_t(double(frames) * to_rate / from_rate + 0.5);
    // soxr is never handed an empty output buffer (its data pointer would be null).
    if (out_frames == 0)
        return {};
    std::vector<float> out(out_frames * size_t(channels));
    size_t done = 0;
    const Resampler &calls = resampler_calls();
    if (!calls.oneshot)
        throw std::runtime_error("resampling failed: the resampler library is missing");
    const soxr_io_spec_t io = calls.io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    if (const soxr_error_t err = calls.oneshot(from_rate, to_rate, unsigned(channels), in, frames, nullptr, out.data(),
                                               out_frames, &done, &io, nullptr, nullptr))
        throw std::runtime_error(std::string("resampling failed: ") + err);
    // The output may hold fewer frames than asked for. done counts frames, not samples, hence the
    // factor of channels.
    out.resize(done * size_t(channels));
    return out;
}

WavWriter::WavWriter(const QString &path, int rate, int channels, int subtype)
    : m_path(path), m_channels(channels), m_file(path, wav_format(rate, channels, subtype))
{
    if (!m_file)
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + reason());
    // Resampling can overshoot the range -1.0 to 1.0. With clipping on, such samples are limited
    // to the largest integer value instead of wrapping round to the opposite sign.
    sf_command(m_file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

std::string WavWriter::reason() const
{
    // The system's error is preferred because it names the real cause, such as a full disk;
    // libsndfile's text is used only when no system error was recorded.
    if (const int error = m_file.write_error())
        return std::strerror(error);
    return sf_strerror(m_file.get());
}

void WavWriter::write(const std::vector<float> &samples)
{
    // samples should hold whole frames, since the division drops a trailing partial one. An empty
    // vector writes nothing and is not an error.
    const sf_count_t frames = sf_count_t(samples.size() / size_t(m_channels));
    if (sf_writef_float(m_file.get(), samples.data(), frames) != frames)
        throw std::runtime_error("short write " + m_path.toStdString() + ": " + reason());
}

void WavWriter::finish()
{
    // Errors that show up only on closing are caught here, so a clip counts as written only after
    // finish() returns. reason() is not used because it can fall back on the sound handle, which
    // has just been closed.
    if (!m_file.close())
        throw std::runtime_error("cannot write " + m_path.toStdString() + ": " + std::strerror(m_file.write_error()));
}

bool crop_and_resample(const QList<srtrow::srt_row> &data_list, const QString &input_file, const QString &out_dir,
                       int target_frame_rate, const std::atomic_bool *stop)
{
    if (!QDir().mkpath(out_dir))
        throw std::runtime_error("cannot create " + out_dir.toStdString());
    try {
        dev_log(QStringLiteral("正在加载音频文件: ") + input_file + QStringLiteral(" ..."));
        // Each clip is read on its own from the file, so a long recording is never held whole.
        const QTemporaryDir tmp;
        // Only the format fields of rec are filled; its samples stay empty and the audio goes
        // through piece.
        Sound rec;
        const std::unique_ptr<SoundFile> file = open_stream(input_file, tmp, rec, stop);
        if (!file)
            throw std::runtime_error("cannot decode " + input_file.toStdString());
        const qint64 total_frames = file->info().frames;
        std::vector<float> piece;
        for (qsizetype k = 0; k < data_list.size(); ++k) {
            // Checked before each clip, so a stop takes effect at the latest when the current clip
            // is done.
            if (stop && stop->load())
                throw std::runtime_error("stopped");
            const srtrow::srt_row &row = data_list[k];
            const auto start_opt = row.start ? srttime::parse_time(*row.start) : std::nullopt;
            const auto end_opt = row.end ? srttime::parse_time(*row.end) : std::nullopt;
            // One bad row ends the whole run. Clips are named by row position, so a skipped row
            // would leave a gap in the numbering.
            if (!start_opt || !end_opt)
                throw std::runtime_error("row " + std::to_string(k) + " has no valid start or end");
            const qint64 start = start_opt.value_or(0), end = end_opt.value_or(0);
            const qint64 from = frame_at(start, rec.rate, total_frames);
            // An end before the start gives an empty span instead of a negative size. At 16000 Hz
            // in a long enough recording, 2000 to 1000 ms gives from = 32000 and to = max(16000,
            // 32000) = 32000.
            const qint64 to = std::max(frame_at(end, rec.rate, total_frames), from);
            piece.resize(size_t(to - from) * size_t(rec.channels));
            sf_count_t got = 0;
            if (to > from) {
                // Every clip seeks to its own start, so rows may overlap, repeat or come out of
                // time order.
                if (sf_seek(file->get(), from, SEEK_SET) < 0)
                    throw std::runtime_error("cannot seek in " + input_file.toStdString());
                got = std::max<sf_count_t>(sf_readf_float(file->get(), piece.data(), to - from), 0);
            }
            const QString path = QDir(out_dir).absoluteFilePath(QString::number(k) + QStringLiteral(".wav"));
            // A row with an empty span still gets its file, with a header and no samples, so the
            // numbering stays complete.
            WavWriter clip(path, target_frame_rate, rec.channels, rec.subtype);
            clip.write(resample(piece.data(), size_t(got), rec.channels, rec.rate, target_frame_rate));
            clip.finish();
            dev_log(QStringLiteral("切割的音频片段 (时长: %1秒)：").arg((double(end) - double(start)) / 1000.0, 0, 'f', 2) + path);
        }
        return true;
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("切割失败：") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace refaudio
