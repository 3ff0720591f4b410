// VideoView: the uploaded subtitle file and the separately uploaded audio track.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/filefilters.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "utils/subtitle/subtitlefiles.h"

#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kReplaceRows = QStringLiteral("上传的字幕会替换当前表格中的字幕，是否继续？");

// Copies `chosen` to `target` unless it is that very file; false (with a notice) when it fails.
bool copy_into_draft(const QString &chosen, const QString &target)
{
    if (QFileInfo(chosen).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QString error;
    if (utool::copy_with_times(chosen, target, &error))
        return true;
    pageMessage(QStringLiteral("复制文件失败：") + error);
    return false;
}

// Without its folder a copy would land in the working folder of the process.
bool refused_without_folder(const QVariantMap &item)
{
    const QString refusal = enginejob::draft_folder_refusal(records::info::draftdir(item));
    if (!refusal.isEmpty())
        pageMessage(refusal);
    return !refusal.isEmpty();
}

// From the last dot of the file name on, as spelled; empty without one (a leading dot is no extension).
QString extension_of(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

}  // namespace

void VideoView::on_upsubtitle_file()
{
    if (refused_without_folder(item))
        return;
    const QString chosen = fileDialogs().getOpenFileName(this, subtitlefiles::upload_dialog_title,
                                                         appglobal.last_path.value_or(QString()),
                                                         subtitlefiles::upload_filter);
    if (chosen.isEmpty())
        return;
    // A file that cannot be read is refused before it replaces anything.
    if (!subtitleload::chosen_file_reads(chosen, subtitleload::video_workbench(languagedata.value(ComboBox_9->currentIndex()).id)))
        return;
    // The rows may carry edits, translations and dubbing that the upload would throw away.
    if (!srt_data_list.isEmpty() && !showMessage(kReplaceRows))
        return;
    // No change queued for the old copy may land over the new one; the list is written anew.
    save_step->discard({up_subtitle_file});
    if (!copy_into_draft(chosen, up_subtitle_file))
        return;
    utool::up_last_path(chosen);
    dev_log(QStringLiteral("已上传的字幕文件: ") + chosen + QStringLiteral(" 已复制到：") + up_subtitle_file);
    srt_data_list.clear();
    _up_filestatus();
}

void VideoView::_up_filestatus()
{
    _set_source(Source::Upload);
    const QColor theme(appglobal.color);
    PushButton_19->setIcon(kit::FluentIcon::ACCEPT.colored(theme, theme));
    PushButton_19->setText(QStringLiteral("字幕已上传"));
    TransparentToolButton->show();
    _jiexi_srtfile(up_subtitle_file);
}

void VideoView::on_upaudio_file()
{
    if (refused_without_folder(item))
        return;
    if (!_up_audio_tips) {
        _up_audio_tips = true;
        pageMessage(QStringLiteral("如果你的视频中存在音轨，则无需重复上传音频文件。"), QStringLiteral("提示"),
                    QStringLiteral("我知道了"));
    }
    const QString chosen = fileDialogs().getOpenFileName(this, QStringLiteral("选择音频文件"),
                                                         appglobal.last_path.value_or(QString()),
                                                         filefilters::video_audio_track);
    if (chosen.isEmpty())
        return;
    const QString target =
        QDir(records::info::draftdir(item)).filePath(draftfiles::audio_up_path + extension_of(chosen));
    if (!copy_into_draft(chosen, target))
        return;
    audio_up_path = target;
    utool::up_last_path(chosen);
    dev_log(QStringLiteral("已上传的音频文件: ") + chosen + QStringLiteral(" 已复制到>> ") + target);
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::uploaded_audio, target);
    item.insert(db_taskfields::videos::uploaded_audio, target);
    _show_up_audio_view(true);
}

void VideoView::_clear_upaudio_file()
{
    utool::delete_draft_file(records::info::draftdir(item), audio_up_path.value_or(QString()));
    audio_up_path = QString();
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::uploaded_audio, QString());
    item.insert(db_taskfields::videos::uploaded_audio, QString());
    _show_up_audio_view(false);
}

void VideoView::_show_up_audio_view(bool state)
{
    if (state) {
        const QColor theme(appglobal.color);
        PushButton_20->setIcon(kit::FluentIcon::ACCEPT.colored(theme, theme));
        PushButton_20->setText(QStringLiteral("音频已上传"));
        TransparentToolButton_4->show();
        TransparentToolButton_5->show();
        audio_path = audio_up_path;
        return;
    }
    PushButton_20->setIcon(kit::FluentIcon::ADD);
    PushButton_20->setText(QStringLiteral("上传音频"));
    TransparentToolButton_4->hide();
    TransparentToolButton_5->hide();
    audio_up_path.reset();
    audio_path = _record_audio();
}
