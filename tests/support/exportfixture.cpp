/*
 * Makes small media files with ffmpeg and reads back what ffmpeg and ffprobe say of a result.
 * Everything goes through one blocking process runner that names the programs without a path, so
 * both must be found on the PATH. The makers return success as a bool, while the readers parse
 * standard output into plain values.
 */
#include "support/exportfixture.h"

#include <QProcess>

namespace exportfixture {

namespace {

QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A failed start, a run past 120 s, a crash and a non-zero exit code all count as failure.
    const bool done = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

bool ffmpeg(const QStringList &args)
{
    bool ok = false;
    run("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args, &ok);
    return ok;
}

bool make_video(const QString &path, double seconds, const QStringList &audio_codec)
{
    const QString d = QString::number(seconds);
    // At 25 frames per second, "-g 25" keeps keyframes at most one second apart.
    return ffmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=size=160x90:rate=25:duration=" + d, "-f", "lavfi", "-i",
                              "sine=frequency=300:sample_rate=44100:duration=" + d, "-c:v", "libx264", "-preset",
                              "ultrafast", "-pix_fmt", "yuv420p", "-g", "25"} +
                  audio_codec + QStringList{"-shortest", path});
}

bool make_wav(const QString &path, double seconds, int frequency)
{
    return ffmpeg({"-f", "lavfi", "-i",
                   QString("sine=frequency=%1:sample_rate=16000:duration=%2").arg(frequency).arg(seconds), "-c:a",
                   "pcm_s16le", path});
}

double duration_of(const QString &path)
{
    bool ok = false;
    const QString out = run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, &ok);
    return ok ? out.trimmed().toDouble() : -1;
}

QStringList streams_of(const QString &path)
{
    // Success isn't checked here, so a failed run usually gives an empty list. ffprobe prints the
    // codec name first: "h264,video" becomes "h264:video".
    const QString out =
        run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", path});
    QStringList streams;
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.trimmed().split(',');
        if (parts.size() == 2)
            streams << parts[0] + ':' + parts[1];
    }
    return streams;
}

QStringList frame_checksums(const QString &path)
{
    const QString out = run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-map", "0:v", "-f", "framemd5", "-"});
    QStringList lines;
    // Only the last field, the checksum, is kept; timestamps are dropped, so equal pictures at
    // different times compare equal.
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('#'))
            lines << line.section(',', -1).trimmed();
    return lines;
}

}  // namespace exportfixture
