/*
 * Makes small media files for tests by running command-line tools as child processes. The makers
 * put together an argument list and hand it to ffmpeg(), which adds the shared options and turns
 * the outcome into one bool. Speech comes from espeak-ng by way of a temporary sound file, and
 * ffprobe reads a codec name back from a finished file.
 */
#include "support/mediafixtures.h"

#include <QFile>
#include <QProcess>

namespace mediafixtures {

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          args);
    // waitForFinished is also false when the program could not be started, so a missing ffmpeg and
    // one that runs past 60 seconds both give false. The exit code means something only after a
    // normal exit.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeVideo(const QString &path, const QString &audioCodec, const QString &rate, double seconds)
{
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=320x240:rate=") + rate};
    if (!audioCodec.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100");
    // The generated picture and tone have no end of their own, so -t bounds the output. It has to
    // follow the inputs: before an -i it would limit that input alone.
    args << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-c:v") << QStringLiteral("mpeg4");
    if (!audioCodec.isEmpty())
        args << QStringLiteral("-c:a") << audioCodec;
    return ffmpeg(args << path);
}

bool makeSpeechVideo(const QString &path, const QString &text, double pause)
{
    // The spoken words lie beside the output file until ffmpeg has read them, so the output's
    // folder must already exist.
    const QString speech = path + QStringLiteral(".speech.wav");
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-s"), QStringLiteral("130"), QStringLiteral("-w"), speech, text});
    if (!espeak.waitForFinished(60000) || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0)
        return false;
    // adelay takes milliseconds and apad seconds: a pause of 1.5 is passed as 1500 and as 1.5.
    const QString ms = QString::number(qRound(pause * 1000));
    const QString secs = QString::number(pause);
    // The speech is split in two: the first copy gets a pause before and after it, the second only
    // after it, and the two are joined. With 2 seconds of speech and a pause of 1.5 the sound
    // lasts 1.5 + 2 + 1.5 + 2 + 1.5 = 8.5 seconds.
    const QString graph = QStringLiteral("[1:a]aresample=44100,asplit[a][b];[a]adelay=%1:all=1,apad=pad_dur=%2[x];"
                                         "[b]apad=pad_dur=%2[y];[x][y]concat=n=2:v=0:a=1[out]")
                              .arg(ms, secs);
    // The picture source is endless, so -shortest ends the file with the sound.
    const bool made = ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-i"), speech,
                              QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("0:v"),
                              QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-shortest"),
                              QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                              path});
    QFile::remove(speech);
    return made;
}

bool makeWav(const QString &path, double seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=8000"), QStringLiteral("-t"), QString::number(seconds),
                   QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
}

QString audioCodecOf(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
             QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
             QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!p.waitForFinished(60000))
        return {};
    // A file without an audio stream prints nothing, which gives an empty name; trimmed() takes
    // off the line end.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace mediafixtures
