/*
 * Asks ffprobe for the codec name of a file's first audio stream and, from such a name and the
 * container extension, chooses between copying the sound and encoding it to AAC. An empty name
 * passes from the first step to the second as "copy", which covers a failed probe as well as a
 * silent source.
 */
#include "server/export/audiocodec.h"

#include "server/export/exporttext.h"
#include "utils/media/childprocess.h"
#include "utils/media/mediautil.h"

#include <QFileInfo>

namespace videoexport {

namespace {

constexpr int kProbeTimeoutMs = 30000;

}  // namespace

QString probe_audio_codec(const QString &media_path)
{
    const QString ffprobe = utool::ffmpeg_tool(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return {};
    const utool::ChildRun run =
        utool::run_child(ffprobe,
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                          QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                          QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"),
                          QFileInfo(media_path).absoluteFilePath()},
                         kProbeTimeoutMs);
    return run.ok() ? QString::fromUtf8(run.output).trimmed() : QString();
}

QStringList audio_arguments_for(const QString &codec, const QString &container_ext)
{
    // These are copied into either kind of container; the test below adds PCM for mov only and
    // opus for the others.
    static const QStringList both{QStringLiteral("aac"), QStringLiteral("mp3"), QStringLiteral("ac3"),
                                  QStringLiteral("eac3"), QStringLiteral("alac")};
    // The extension is compared without a dot, so ".mov" would not count as mov.
    const bool mov = container_ext.compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0;
    const bool fits = codec.isEmpty() || both.contains(codec) ||
                      (mov ? codec.startsWith(QLatin1String("pcm_")) && codec != QLatin1String("pcm_dvd")
                           : codec == QLatin1String("opus"));
    if (fits)
        return {QStringLiteral("-c:a"), QStringLiteral("copy")};
    return aac_audio_arguments();
}

}  // namespace videoexport
