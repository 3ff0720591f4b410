// VideoCoverThread: the ffprobe reads and the copy of a video's audio track.
#include "utils/media/videocoverthread.h"

#include "config/devlog.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"
#include "utils/numeric.h"
#include "utils/records/info.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

// The same constant limits the ffprobe run and fills the timeout text, which therefore reads 60 秒.
constexpr int kProbeTimeoutMs = 60 * 1000;
// A large file on slow storage may take any time to copy; only a copy whose progress reports
// stop for this long is ended.
constexpr int kCopyIdleMs = 2 * 60 * 1000;

const QString kNoAudio = QStringLiteral("该视频没有音轨，请检查。");

}  // namespace

// Each status but Finished returns from the switch with its own text. `timeoutMs` is read for
// TimedOut alone and is cut to whole seconds, so 120000 gives 120.
QString VideoCoverThread::tool_failure_text(const QString &name, const utool::ChildRun &run, int timeoutMs)
{
    switch (run.status) {
    case utool::ChildRun::FailedToStart:
        return name + QStringLiteral(" 无法启动：") + run.failure;
    case utool::ChildRun::Stopped:
        return name + QStringLiteral(" 已停止");
    case utool::ChildRun::TimedOut:
        return name + QStringLiteral(" 执行超时（") + QString::number(timeoutMs / 1000) + QStringLiteral(" 秒），已停止");
    case utool::ChildRun::Crashed:
        return name + QStringLiteral(" 异常退出");
    case utool::ChildRun::WriteFailed:
        return name + QStringLiteral(" 写入失败：") + run.failure;
    case utool::ChildRun::Finished:
        break;
    }
    // Reached by a run that finished by itself. The text says the tool failed whatever the exit
    // status is, so callers check ok() before they ask for it.
    return name + QStringLiteral(" 执行失败，退出码：") + QString::number(run.exitCode);
}

namespace {

// ffprobe's JSON of a file, or nothing with the user's text in `error` (ffprobe's own errors in
// `stderrText`). A file that ffprobe cannot read ends with a non-zero exit status even though it
// prints an empty object.
std::optional<ojson::Value> probe(const QStringList &sections, const QString &path, const std::atomic_bool &stop,
                                  QString *error, QString *stderrText = nullptr)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                     QStringLiteral("json")};
    // The sections come before the input. The absolute path keeps a file name that begins with "-"
    // from being read as an option.
    args << sections << QFileInfo(path).absoluteFilePath();
    const utool::ChildRun run = utool::run_child(utool::ffmpeg_tool(QStringLiteral("ffprobe")), args, kProbeTimeoutMs, &stop);
    if (stderrText)
        *stderrText = QString::fromUtf8(run.errors);
    // A run that did not end says nothing about the file, so it is reported by its status. Only
    // after this check are exit status and output taken as a verdict on the file.
    if (!run.ended()) {
        *error = VideoCoverThread::tool_failure_text(QStringLiteral("ffprobe"), run, kProbeTimeoutMs);
        return std::nullopt;
    }
    // The file was opened before: what ffprobe cannot read is empty, or no media at all.
    if (!run.ok() || run.output.trimmed().isEmpty()) {
        *error = QFileInfo(path).size() == 0 ? failurecause::empty_media(path) : failurecause::not_media(path);
        return std::nullopt;
    }
    QString why;
    std::optional<ojson::Value> json = ojson::loads(run.output, &why);
    // Callers look up "streams" and "format" by key, so valid JSON whose top level is not an
    // object is refused as well.
    if (!json || !json->isObject()) {
        *error = QStringLiteral("ffprobe 输出无法解析：") + why;
        return std::nullopt;
    }
    return json;
}

// A JSON value that ffprobe writes as text or as a number, as a number.
std::optional<double> number_of(const ojson::Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    // The whole trimmed text has to parse: "12.480000" gives 12.48, while "N/A" or an empty text
    // gives nothing rather than 0.
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString text_of(const ojson::Value &v)
{
    // Integers take their own route so that a width of 1920 reads "1920" and does not pass through
    // the float form.
    if (v.kind() == ojson::Value::Kind::Int)
        return QString::number(v.toInt());
    return v.isNumber() ? ojson::float_repr(v.toDouble()) : v.toString();
}

// The failure record of get_video_info.
ojson::Value no_video_info()
{
    namespace k = records::info::keys;
    // The keys are the same four that a successful get_video_info fills, so a reader of the record
    // needs no separate case for failure.
    return ojson::Value::object({{k::fenbianlv, QString()}, {k::fps, 0}, {k::duration, 0}, {k::strtime, QString()}});
}

}  // namespace

// The result has no leading dot; the caller adds it. The lookup is exact: "pcm_s16le" gives "wav",
// and a codec outside the table, such as "alac", gives "mka".
QString VideoCoverThread::audio_extension(const QString &codec)
{
    // Containers that take the stream as it is; anything else goes into Matroska audio.
    static const QHash<QString, QString> ext_map{
        {QStringLiteral("aac"), QStringLiteral("m4a")},     {QStringLiteral("mp3"), QStringLiteral("mp3")},
        {QStringLiteral("opus"), QStringLiteral("opus")},   {QStringLiteral("vorbis"), QStringLiteral("ogg")},
        {QStringLiteral("flac"), QStringLiteral("flac")},   {QStringLiteral("wmav1"), QStringLiteral("wma")},
        {QStringLiteral("wmav2"), QStringLiteral("wma")},   {QStringLiteral("wmapro"), QStringLiteral("wma")},
        {QStringLiteral("pcm_s16le"), QStringLiteral("wav")}, {QStringLiteral("pcm_s24le"), QStringLiteral("wav")},
        {QStringLiteral("ac3"), QStringLiteral("ac3")},     {QStringLiteral("eac3"), QStringLiteral("eac3")},
        {QStringLiteral("cook"), QStringLiteral("m4a")},    {QStringLiteral("ra_144"), QStringLiteral("m4a")},
        {QStringLiteral("ra_288"), QStringLiteral("m4a")},
    };
    return ext_map.value(codec, QStringLiteral("mka"));
}

// Probes the file, takes the first video stream and then checks frame rate, duration and size in
// turn. The first fact that is missing or unreadable gives the whole failure record, so a partly
// filled one is never returned. The reason goes to the log alone, as there is no error parameter.
ojson::Value VideoCoverThread::get_video_info(const QString &path)
{
    namespace k = records::info::keys;
    QString why;
    const auto fail = [](const QString &reason) {
        dev_log(QStringLiteral("判断出错") + reason);
        return no_video_info();
    };
    const std::optional<ojson::Value> json =
        probe({QStringLiteral("-show_format"), QStringLiteral("-show_streams")}, path, stopFlag(), &why);
    if (!json)
        return fail(why);
    const ojson::Value *video = nullptr;
    for (const ojson::Value &stream : json->value(QStringLiteral("streams")).items()) {
        // A stream without a type fails the read only when it comes before the first video stream,
        // because the loop ends there.
        if (!stream.contains(QStringLiteral("codec_type")))
            return fail(QStringLiteral("：codec_type"));
        if (stream.value(QStringLiteral("codec_type")).toString() == QLatin1String("video")) {
            // The pointer is used after the loop, so it relies on items() giving references into
            // `json`, which lives until the function returns.
            video = &stream;
            break;
        }
    }
    if (!video)
        return fail(QStringLiteral("：没有视频流"));
    // ffprobe writes the rate as a fraction, such as "30000/1001". A missing part reads as an
    // empty string through value(), so both parts can be parsed before the count is checked. "25"
    // alone and "0/0" are both refused.
    const QStringList rate = video->value(QStringLiteral("r_frame_rate")).toString().split(QLatin1Char('/'));
    bool numOk = false;
    bool denOk = false;
    const qint64 num = rate.value(0).trimmed().toLongLong(&numOk);
    const qint64 den = rate.value(1).trimmed().toLongLong(&denOk);
    if (rate.size() != 2 || !numOk || !denOk || den == 0)
        return fail(QStringLiteral("：r_frame_rate"));
    // The record gets this value just as ffprobe wrote it, text or number. The parsed seconds
    // serve as a check and for strtime: "12.480000" stays as it is and strtime becomes "00:12".
    const ojson::Value &duration = json->value(QStringLiteral("format")).value(QStringLiteral("duration"));
    const std::optional<double> seconds = number_of(duration);
    if (!seconds)
        return fail(QStringLiteral("：duration"));
    if (!video->contains(QStringLiteral("width")) || !video->contains(QStringLiteral("height")))
        return fail(QStringLiteral("：width/height"));
    const QString fenbianlv = text_of(video->value(QStringLiteral("width"))) + QLatin1Char('x') +
                              text_of(video->value(QStringLiteral("height")));
    // The rate becomes a whole number, with exact halves going to the even neighbour: 30000/1001
    // is about 29.97 and gives 30, while 25/2 is 12.5 and gives 12.
    return ojson::Value::object(
        {{k::fenbianlv, fenbianlv},
         {k::fps, static_cast<qint64>(numeric::round_half_even(static_cast<double>(num) / static_cast<double>(den)))},
         {k::duration, duration},
         {k::strtime, _get_strtime(*seconds)}});
}

// Probes the file, gathers the facts in one walk over the streams, then has ffmpeg copy the chosen
// audio stream and falls back to WAV if that fails. `error` must not be null, since it is written
// without a check, and `dir` must already exist, because nothing here creates it.
std::optional<ojson::Value> VideoCoverThread::_extract_audio_fast(const QString &path, const QString &dir,
                                                                  QString *error)
{
    QElapsedTimer timer;
    timer.start();
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("文件不存在: ") + path;
        return std::nullopt;
    }
    QString probeErrors;
    const std::optional<ojson::Value> json =
        probe({QStringLiteral("-show_streams"), QStringLiteral("-show_format")}, path, stopFlag(), error, &probeErrors);
    if (!json) {
        dev_log(QStringLiteral("❌ ffprobe 执行失败：") + *error + QStringLiteral("，错误日志如下：") + probeErrors);
        return std::nullopt;
    }
    QString audioCodec;
    int audioOrdinal = -1;  // among the audio streams, the one whose codec was taken
    int audioSeen = 0;
    QString videoCodec;
    double duration = 0.0;
    double rate = 0.0;
    qint64 width = 0;
    qint64 height = 0;
    const ojson::Value &format = json->value(QStringLiteral("format"));
    // The container's length takes precedence; a video stream's own length is used only while this
    // is absent or 0. A length that is present but unreadable ends the extraction.
    if (format.contains(QStringLiteral("duration"))) {
        const std::optional<double> d = number_of(format.value(QStringLiteral("duration")));
        if (!d) {
            *error = QStringLiteral("时长无法解析：") + text_of(format.value(QStringLiteral("duration")));
            return std::nullopt;
        }
        duration = *d;
    }
    for (const ojson::Value &stream : json->value(QStringLiteral("streams")).items()) {
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio")) {
            // A stream without a codec name leaves the codec open for the next audio stream.
            if (audioCodec.isEmpty()) {
                audioCodec = stream.value(QStringLiteral("codec_name")).toString();
                // Counted among audio streams only, nameless ones included: if the first has no
                // codec name and the second is "aac", the ordinal ends as 1.
                audioOrdinal = audioSeen;
            }
            ++audioSeen;
            continue;
        }
        // The first video stream with a codec name settles the picture facts. One without a name
        // leaves `videoCodec` empty, so a later video stream may overwrite them.
        if (type != QLatin1String("video") || !videoCodec.isEmpty())
            continue;
        // Embedded artwork is listed as a video stream. Skipping it leaves a music file with the
        // resolution "0x0" and 0 fps instead of the size of its cover.
        if (stream.value(QStringLiteral("disposition")).value(QStringLiteral("attached_pic")).toInt() == 1)
            continue;  // a cover picture
        videoCodec = stream.value(QStringLiteral("codec_name")).toString();
        width = stream.value(QStringLiteral("width")).toInt();
        height = stream.value(QStringLiteral("height")).toInt();
        // A missing rate becomes "0/0", which parses and ends as 0 below; only a rate that is
        // present and malformed is an error.
        const QString rateText = stream.contains(QStringLiteral("r_frame_rate"))
                                     ? text_of(stream.value(QStringLiteral("r_frame_rate")))
                                     : QStringLiteral("0/0");
        const QStringList parts = rateText.split(QLatin1Char('/'));
        bool firstOk = false;
        // Starts as true because a rate without a slash has no second part to parse and is divided
        // by nothing.
        bool secondOk = true;
        const double first = parts.value(0).trimmed().toDouble(&firstOk);
        const double second = parts.size() > 1 ? parts.value(1).trimmed().toDouble(&secondOk) : 1.0;
        if (parts.size() > 2 || !firstOk || !secondOk) {
            *error = QStringLiteral("帧率无法解析：") + rateText;
            return std::nullopt;
        }
        // "25" is taken as it stands, "30000/1001" becomes 29.97, and a zero denominator gives 0
        // instead of a division by zero.
        rate = parts.size() == 1 ? first : second != 0 ? numeric::round_to(first / second, 2) : 0.0;
        if (duration == 0.0 && stream.contains(QStringLiteral("duration"))) {
            const std::optional<double> d = number_of(stream.value(QStringLiteral("duration")));
            if (!d) {
                *error = QStringLiteral("时长无法解析：") + text_of(stream.value(QStringLiteral("duration")));
                return std::nullopt;
            }
            duration = *d;
        }
    }
    // Decided only after all streams were seen. Audio streams that all lack a codec name end here
    // too.
    if (audioCodec.isEmpty()) {
        dev_log(QStringLiteral("该视频没有音轨") + audioCodec);
        *error = kNoAudio;
        return std::nullopt;
    }
    dev_log(QStringLiteral("已找到音频轨道"));

    const QString source = QFileInfo(path).absoluteFilePath();
    // In ffmpeg's stream specifier the number after "0:a:" counts the audio streams of the first
    // input, not all its streams, which is why `audioOrdinal` is kept apart from the stream's
    // position in the list.
    const QString stream = QStringLiteral("0:a:") + QString::number(audioOrdinal);
    // The name depends on the path without its extension, so a.mp4 and a.mkv of one folder share
    // it and need different target folders. A repeated run on the same file gives the same name,
    // which -y overwrites.
    const QString name = utool::get_md5(split_extension(path).first);
    // Runs one ffmpeg attempt and returns its outcome with the target path. -progress pipe:1
    // writes regular reports to standard output, and these are what the idle limit watches, so a
    // long copy may go on while they arrive; -nostats turns off the usual status line.
    const auto copy = [&](const QString &extension, const QString &codec) {
        const QString target = QDir(dir).filePath(name + QLatin1Char('.') + extension);
        utool::ChildIo io;
        io.idle_timeout_ms = kCopyIdleMs;
        const utool::ChildRun run = utool::run_ffmpeg_child(
            utool::ffmpeg_tool(QStringLiteral("ffmpeg")),
            {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostats"),
             QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-i"), source, QStringLiteral("-map"),
             stream, QStringLiteral("-vn"), QStringLiteral("-c:a"), codec, target},
            io, -1, &stopFlag());
        // Whatever ended the attempt, no partial file stays behind. The WAV attempt usually has
        // another extension and would not overwrite it.
        if (!run.ok())
            QFile::remove(target);
        return std::pair{run, target};
    };
    auto [run, audioPath] = copy(audio_extension(audioCodec), QStringLiteral("copy"));
    // A stream that its container refuses is decoded once into WAV instead.
    if (run.ended() && !run.ok()) {
        dev_log(QStringLiteral("复制音频流失败，改为转码 WAV：") + audioCodec);
        // Both variables now describe the second attempt, so the check below, the error text and
        // the returned path refer to the WAV file. A first attempt that did not end skips this and
        // is reported directly.
        std::tie(run, audioPath) = copy(QStringLiteral("wav"), QStringLiteral("pcm_s16le"));
    }
    // The timeout gets its own text because the limit is 120 seconds without progress, not a total
    // running time, which is what tool_failure_text would state.
    if (!run.ok()) {
        *error = run.status == utool::ChildRun::TimedOut
                     ? QStringLiteral("ffmpeg 已有 ") + QString::number(kCopyIdleMs / 1000) + QStringLiteral(" 秒没有进展，已停止")
                     : tool_failure_text(QStringLiteral("ffmpeg"), run, kCopyIdleMs);
        return std::nullopt;
    }
    dev_log(QStringLiteral("复制音频流完成,耗时：") + QString::number(timer.elapsed() / 1000.0, 'f', 4) +
            QStringLiteral(" 秒 ") + audioPath);
    dev_log(QStringLiteral("音频编码: ") + audioCodec);
    dev_log(QStringLiteral("视频编码: ") + videoCodec);
    dev_log(QStringLiteral("视频时长: ") + QString::number(duration, 'f', 2) + QStringLiteral(" 秒"));
    dev_log(QStringLiteral("视频帧率: ") + QString::number(rate) + QStringLiteral(" FPS"));
    dev_log(QStringLiteral("分辨率: (") + QString::number(width) + QStringLiteral(" x ") + QString::number(height) +
            QLatin1Char(')'));
    namespace k = records::info::keys;
    // Unlike in get_video_info, the duration here is a number, and it stays 0 when neither the
    // container nor the chosen video stream gives one. The rate, already rounded to two decimals,
    // is rounded again to a whole number: 29.97 gives 30.
    return ojson::Value::object({{k::audio_path, audioPath},
                                 {k::fenbianlv, QString::number(width) + QLatin1Char('x') + QString::number(height)},
                                 {k::fps, static_cast<qint64>(numeric::round_half_even(rate))},
                                 {k::duration, duration},
                                 {k::strtime, _get_strtime(duration)}});
}
