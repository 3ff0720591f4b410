/*
 * Exports the rows' dubbed clips as one audio file. The clips are collected and checked before the
 * save dialog opens, so the user is not asked for a place when there is nothing to write. A failed
 * write is logged and shown, and a successful one is followed by the numbers of the rows left out.
 */
#include "component/steps/dubaudioexport.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/dubexport.h"
#include "server/engine/enginejob.h"
#include "utils/errorlog.h"
#include "utils/media/folders.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"

#include <QDir>
#include <QFileInfo>

namespace dubaudioexport {

void save_audio_file(QWidget *parent, const QString &dub_wav_path, const QList<srtrow::srt_row> &srt_data_list,
                     const QString &file_name, const QString &ext_, const QString &error_id)
{
    const QString ext = ext_.toLower();
    // The finished track only shows that a dubbing was completed; the export is built from the
    // clips, not from this file.
    if (dub_wav_path.isEmpty() || !QFileInfo::exists(dub_wav_path)) {
        Toast(QStringLiteral("没有可导出的文件 请先完成配音"));
        return;
    }
    QStringList clips;
    QStringList skipped;
    for (qsizetype i = 0; i < srt_data_list.size(); ++i) {
        const QString clip = srt_data_list[i].successpath.value_or(QString());
        dev_log(QStringLiteral("[%1] : ").arg(i) + clip);
        // A row without a clip path and a row whose file is gone are treated alike: both are
        // skipped and the export goes on.
        if (!clip.isEmpty() && QFileInfo(clip).isFile()) {
            clips << clip;
        } else {
            dev_log(QStringLiteral("警告：第%1未找到音频文件 ").arg(i) + clip);
            // Counted from 1 for the user: index 4 is reported as 5.
            skipped << QString::number(i + 1);
        }
    }
    // An export of nothing would announce an empty file as the dubbing.
    if (clips.isEmpty()) {
        pageMessage(QStringLiteral("没有已配音的片段，无法导出音频。"), QStringLiteral("导出失败"));
        return;
    }
    QString name = file_name;
    if (name.isEmpty())
        name = QStringLiteral("文稿配音");
    // An empty name with `MP3` as the format proposes `文稿配音.mp3`, under the filter `MP3 Files
    // (*.mp3)`.
    const QString proposed = QDir(appglobal.last_path.value_or(QString())).filePath(name + QLatin1Char('.') + ext);
    const QString path = fileDialogs().getSaveFileName(
        parent, QStringLiteral("导出配音文件"), proposed,
        ext.toUpper() + QStringLiteral(" Files (*.") + ext + QStringLiteral(");;All Files (*)"));
    // An empty path means the user cancelled, so the last used folder stays as it was.
    if (path.isEmpty())
        return;
    utool::up_last_path(path);
    const dubexport::Result written = dubexport::write_track(clips, path, ext);
    if (!written.ok) {
        dev_log(QStringLiteral("导出过程中发生错误：\n") + written.error +
                QStringLiteral("\n\n(若导出非 WAV 格式，请确认系统是否配置了 ffmpeg)"));
        utool::up_error_log(utool::error_report(written.error), error_id);
        pageMessage(written.error, QStringLiteral("导出失败"));
        return;
    }
    dev_log(QStringLiteral("文件已成功导出至：\n") + path);
    Toast(QStringLiteral("文件已导出至：\n") + path);
    if (!skipped.isEmpty())
        InfoToast(QStringLiteral("以下片段没有配音音频，已跳过：第 ") + skipped.join(QStringLiteral("、")) +
                  QStringLiteral(" 条"));
}

}  // namespace dubaudioexport
