/*
 * Builds the whole export in a temporary folder beside the target and moves it into place as the
 * last step. write_track() joins the clips into a WAV, has ffmpeg encode it when the format asks
 * for that, and returns failures as a Result with a text for the user. Nothing is written to the
 * target path before the final move, so an earlier failure leaves an existing file untouched.
 */
#include "server/engine/dubexport.h"

#include "platform/partialfile.h"
#include "server/engine/clipjoin.h"
#include "utils/media/childprocess.h"
#include "utils/media/failurecause.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"

#include <QFileInfo>
#include <QHash>
#include <QDir>
#include <QScopeGuard>

#include <stdexcept>

namespace dubexport {

QString output_format(const QString &ext)
{
    static const QHash<QString, QString> format_map{
        {QStringLiteral("wav"), QStringLiteral("wav")},   {QStringLiteral("mp3"), QStringLiteral("mp3")},
        {QStringLiteral("m4a"), QStringLiteral("ipod")},  {QStringLiteral("flac"), QStringLiteral("flac")},
        {QStringLiteral("aac"), QStringLiteral("adts")},  {QStringLiteral("wma"), QStringLiteral("asf")},
        {QStringLiteral("aiff"), QStringLiteral("aiff")}, {QStringLiteral("ogg"), QStringLiteral("ogg")}};
    // Case does not matter, so "MP3" finds mp3. An unknown key falls back to wav, which makes
    // write_track() skip ffmpeg.
    return format_map.value(ext.toLower(), QStringLiteral("wav"));
}

namespace {

// A failure said with its cause (full disk, missing clip) when the text names one.
Result failed(const QString &error, const QString &path)
{
    return {false, failurecause::or_message(error, path)};
}

}  // namespace

Result write_track(const QStringList &clips, const QString &path, const QString &ext)
{
    // The temporary files live beside the target, so the last step is one rename on one volume.
    const QString folder = partialfile::create_dir(QFileInfo(path).absoluteFilePath());
    if (folder.isEmpty())
        return {false, QStringLiteral("无法在导出目录中创建临时文件")};
    // Armed only once the folder exists, and it covers every return below. After a successful move
    // the finished file is already outside, so only leftovers are deleted.
    const auto remove_folder = qScopeGuard([&folder] { utool::delete_dir(folder); });
    const QDir work(folder);
    const QString wav = work.filePath(QStringLiteral("joined.wav"));
    try {
        // join_wav() reports by throwing; this turns the exception into a Result, and a
        // half-written WAV goes with the folder.
        clipjoin::join_wav(clips, wav);
    } catch (const std::exception &e) {
        return failed(QString::fromUtf8(e.what()), path);
    }
    const QString format = output_format(ext);
    QString encoded = wav;
    if (format != QLatin1String("wav")) {
        // Looked up only when encoding is needed, so a WAV export works without ffmpeg.
        const QString ffmpeg = utool::ffmpeg_tool(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            return {false, QStringLiteral("找不到 ffmpeg")};
        encoded = work.filePath(QStringLiteral("encoded.") + ext.toLower());
        QStringList args{QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("-i"), wav};
        // An Ogg file can hold several codecs, so the encoder is named here and not left to
        // ffmpeg's default.
        if (format == QLatin1String("ogg"))
            args << QStringLiteral("-acodec") << QStringLiteral("libvorbis");
        // Placed after the input, so this -f applies to the output; the earlier one describes the
        // WAV being read.
        args << QStringLiteral("-f") << format << encoded;
        const utool::ChildRun run = utool::run_ffmpeg_child(ffmpeg, args);
        if (!run.ok())
            return failed(run.error_text(), path);
    }
    QString error;
    if (!utool::move_file_over(encoded, QFileInfo(path).absoluteFilePath(), &error))
        return failed(error, path);
    return {true, {}};
}

}  // namespace dubexport
