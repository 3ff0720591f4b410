/*
 * Judges a written video by running ffprobe on it once and reading the duration and stream list
 * from its JSON answer. An empty string means the file passed, so a missing ffprobe counts as a
 * failure and not as a pass.
 */
#include "server/export/outputprobe.h"

#include "server/engine/enginejob.h"
#include "utils/media/childprocess.h"
#include "utils/media/mediautil.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace videoexport {

namespace {

constexpr int kProbeTimeoutMs = 60000;
const QString kIncomplete = QStringLiteral("导出的视频文件不完整，无法读取");

}  // namespace

QString incomplete_output(const QString &file)
{
    const QString ffprobe = utool::ffmpeg_tool(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return QStringLiteral("找不到 ffprobe，无法检查导出的视频");
    const utool::ChildRun run = utool::run_child(
        ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("format=duration:stream=codec_type"), QStringLiteral("-of"), QStringLiteral("json"),
         QFileInfo(file).absoluteFilePath()},
        kProbeTimeoutMs);
    if (!run.ok()) {
        const QString why = run.error_text().trimmed();
        return why.isEmpty() ? kIncomplete : kIncomplete + QStringLiteral("：") + enginejob::tail(why, 200);
    }
    const QJsonObject probed = QJsonDocument::fromJson(run.output).object();
    bool known = false;
    // ffprobe writes the duration as a JSON string, hence the text conversion. Output that is not
    // JSON gives an empty object, which leaves known false here.
    const double seconds = probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(&known);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!known || !(seconds > 0) || probed.value(QStringLiteral("streams")).toArray().isEmpty())
        return kIncomplete;
    return {};
}

}  // namespace videoexport
