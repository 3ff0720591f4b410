// AsrView: the transcription job: checks, confirmation, payload, busy and idle states, outcomes.
#include "component/asrview/asrview.h"

#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/steps/stepbinding.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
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

QVariantMap AsrView::_asr_payload() const { return m_transcription_panel->payload(audio_path, new_subtitle_file); }

bool AsrView::_start_allowed()
{
    if (run_thread)  // one job at a time
        return false;
    if (!_start_check_result(item))
        return false;
    return m_transcription_panel->language_chosen();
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
        keep = {asr_subtitle_file, [this] { m_save_step->discard({asr_subtitle_file}); }, {}};
    m_transcription_panel->step().start(payload, std::move(keep));
}

void AsrView::_init_transcription_panel()
{
    m_transcription_panel = new TranscriptionPanel(this, item, *this, {QStringLiteral("开始转写")});
    horizontalLayout_5->addWidget(m_transcription_panel);
    // The options stand where the form keeps their places: the split beside the export, the
    // language and device under their labels, the separation at the end of the option row.
    horizontalLayout_3->insertWidget(1, m_transcription_panel->ComboBox_3);
    horizontalLayout_3->insertWidget(2, m_transcription_panel->CompactSpinBox);
    horizontalLayout_2->addWidget(m_transcription_panel->ComboBox_2);
    horizontalLayout_6->addWidget(m_transcription_panel->ComboBox_gpu);
    horizontalLayout->addWidget(m_transcription_panel->CheckBox_2);

    // "多语种" (detect, no name) at 1.
    const QString multi_language = QStringLiteral("多语种");
    languagedata = language_data.languagedata;
    languagedata.insert(1, LanguageEntry{multi_language, QStringLiteral("auto"), QString()});
    langTitleList = language_data.langTitleList;
    langTitleList.insert(1, multi_language);
    m_transcription_panel->restore_options(
        languagedata, int(db_taskfields::position(item, db_taskfields::subtitles::recognition_language)),
        db_taskfields::flag(item, db_taskfields::subtitles::separation));
    connect(m_transcription_panel, &TranscriptionPanel::language_changed, this, &AsrView::on_ComboBox_2);
    connect(m_transcription_panel, &TranscriptionPanel::separation_toggled, this, &AsrView::on_checkbox_2_toggled);
}

::EmptyView &AsrView::transcription_progress_view() { return *EmptyView; }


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
    EmptyView->title->setText(m_transcription_panel->busy_title());
    EmptyView->title->show();
    EmptyView->loading->show();
    frame_2->setEnabled(false);
    frame_3->setEnabled(false);
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::Transcribing);
    _lock_row_edits(true);
}

void AsrView::_set_stop_view()
{
    run_thread = false;
    EmptyView->desc->show();
    EmptyView->title->hide();
    EmptyView->loading->hide();
    frame_2->setEnabled(true);
    frame_3->setEnabled(true);
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::Idle);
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

void AsrView::_on_Asr_Success(const QString &srtpath)
{
    Q_UNUSED(srtpath)  // the step has kept the result in asr_subtitle_file, and its cues
    _clear_tables();
    asrfile_state = true;
    _set_stop_view();
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
    _show_cues(asr_subtitle_file, m_transcription_panel->step().result_cues());
}

void AsrView::_show_cues(const QString &filepath, const QList<srtparser::SrtCue> &cues)
{
    if (!subtitleload::begin(filepath, *EmptyView))
        return;
    // A read of an earlier file still under way must not replace these rows.
    subtitleload::drop_read(*this);
    item.insert(records::info::keys::file_path, filepath);
    file_path = filepath;
    _show_loaded(subtitlefiles::rows_of_cues(cues, subtitleload::transcription_view()));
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
