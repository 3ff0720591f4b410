// AsrView: the transcription job: checks, confirmation, payload, busy and idle states, outcomes.
#include "component/asrview/asrview.h"

#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/steps/stepbinding.h"
#include "component/steps/transcriptionrun.h"
#include "component/tables/subtablewidget.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/transcribestep.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/records/payload.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/toolbutton.h"

#include <QFileInfo>
#include <QShortcut>

QVariantMap AsrView::_asr_payload() const
{
    // "多语种" has no name: the engine then detects the language, as with "Auto".
    const QString language = languagedata.value(ComboBox_2->currentIndex()).name;
    return transcriptionrun::payload(audio_path, new_subtitle_file, ComboBox_gpu->currentText(), language,
                                     CheckBox_2->isChecked(), ComboBox_3->currentIndex(), CompactSpinBox->value());
}

bool AsrView::_start_allowed()
{
    if (run_thread)  // one job at a time
        return false;
    if (!_start_check_result(item))
        return false;
    if (ComboBox_2->currentIndex() < 1) {
        ComboBox_2->showPopup();
        InfoToast(QStringLiteral("请选择视频的语种"));
        return false;
    }
    return true;
}

bool AsrView::_confirm_replacing(const QString &rows_question, const QString &file_question)
{
    QString message;
    if (_SubTableWidget->rowCount() > 0)
        message = rows_question;
    if (QFileInfo(asr_subtitle_file).isFile()) {
        asrfile_state = true;
        message = file_question;
    }
    return message.isEmpty() || showMessage(message);
}

void AsrView::_start_asr_job(const QVariantMap &payload)
{
    // The list and its file stay until the new result is in (_on_Asr_Success); the job's
    // progress takes the list's place meanwhile.
    CardWidget_tables->hide();
    EmptyView->show();
    _set_start_view();
    utool::delete_draft_file(records::info::draftdir(item), new_subtitle_file);
    _start_transcription(payload);
}

void AsrView::_start_transcription(const QVariantMap &payload, TranscribeStep::Keep text_keep)
{
    // A subtitle run's result replaces the list's file once it is in; a text run's is kept where
    // the text page says.
    TranscribeStep::Keep keep = std::move(text_keep);
    if (!records::payload::out_srt_path(payload).isEmpty())
        keep = {asr_subtitle_file, [this] { save_step->discard({asr_subtitle_file}); }, {}};
    transcribe->start(payload, std::move(keep));
}


void AsrView::_on_tiquzimu()
{
    if (!_start_allowed())
        return;
    if (!_confirm_replacing(QStringLiteral("是否清空表格的字幕，重新转写。"), QStringLiteral("是否清空已转写的字幕，重新转写。")))
        return;
    _start_asr_job(_asr_payload());
}

void AsrView::_set_start_view()
{
    run_thread = true;
    EmptyView->desc->hide();
    EmptyView->title->setText(empty_title_text);
    EmptyView->title->show();
    EmptyView->loading->show();
    frame_2->setEnabled(false);
    frame_3->setEnabled(false);
    PrimaryPushButton->setEnabled(false);
    PushButton_5->show();
    PrimaryPushButton->hide();
    _lock_row_edits(true);
}

void AsrView::_set_stop_view()
{
    run_thread = false;
    EmptyView->desc->show();
    EmptyView->title->hide();
    EmptyView->loading->hide();
    PushButton_5->hide();
    frame_2->setEnabled(true);
    frame_3->setEnabled(true);
    PrimaryPushButton->setEnabled(true);
    PushButton_5->setText(PushButton_5_text);
    PushButton_5->setEnabled(true);
    PrimaryPushButton->show();
    if (loadtext)
        loadtext->hide();
    EmptyView->stop_pros();
    _lock_row_edits(false);
}

void AsrView::_lock_row_edits(bool locked)
{
    _SubTableWidget->hover_widget->btn_cut->setEnabled(!locked);
    _SubTableWidget->hover_widget->btn_delete->setEnabled(!locked);
    shortcut_delete->setEnabled(!locked);
}

void AsrView::_stop_tiquzimu()
{
    stepbinding::confirm_stop(*transcribe, *PushButton_5, PushButton_5_text);
}

void AsrView::_on_Asr_Ing(const QString &message)
{
    transcriptionrun::show_progress_text(*EmptyView, message);
}

void AsrView::_on_Asr_Success(const QString &srtpath)
{
    Q_UNUSED(srtpath)  // the step has kept the result in asr_subtitle_file
    _clear_tables();
    asrfile_state = true;
    _set_stop_view();
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
    _jiexi_srtfile(asr_subtitle_file);
}

void AsrView::_restore_after_job()
{
    transcriptionrun::restore_list(item, new_subtitle_file, *_SubTableWidget, *EmptyView, *CardWidget_tables);
}

void AsrView::_on_Asr_Error(const QString &message)
{
    _set_stop_view();
    _restore_after_job();
    dev_log(QStringLiteral("转写失败: ") + message);
    pageMessage(message, QStringLiteral("任务失败"));
}

void AsrView::_on_Asr_Stop(const QString &message)
{
    _set_stop_view();
    _restore_after_job();
    Toast(message);
}
