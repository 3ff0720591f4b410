// VideoView: the transcription job (checks, question, payload, outcomes) and the page's busy
// and idle views, which every job of the page shares.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/stepbinding.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/steps/transcriptionrun.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/transcribestep.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QFileInfo>
#include <QShortcut>

// Takes a transcription from the click to its outcome and switches the whole page between busy and
// idle. _on_tiquzimu checks, asks, and starts the panel's step with this payload; one of
// _on_Asr_Success, _on_Asr_Error or _on_Asr_Stop ends it. All three go through _done_asr_hide, and
// the latter two then bring the old list back. The old rows and source files are replaced on
// success alone, with m_replace_sources carrying that decision from the question to the result.
// The translation uses the same _set_start_view and _set_stop_view, with run_thread as the shared
// busy flag.
QVariantMap VideoView::_asr_payload() const { return m_transcription_panel->payload(audio_path, new_subtitle_file); }

void VideoView::_on_tiquzimu()
{
    if (run_thread)  // one job at a time
        return;
    if (!_start_check_result(item))
        return;
    if (!m_transcription_panel->language_chosen())
        return;
    item.insert(db_taskfields::videos::recognition_language, m_transcription_panel->ComboBox_4->currentIndex());

    // The tests run from the weakest case to the strongest and a later one overwrites the
    // question. With 12 rows and an uploaded file, the user sees the upload's question and
    // replaces_sources is true; with rows but neither file, the first question stays and the flag
    // is false. An empty table without files starts unasked.
    QString question;
    bool replaces_sources = false;
    if (_DubSubTableWidget->rowCount() > 0)
        question = QStringLiteral("是否清空表格的字幕，重新转写。");
    if (QFileInfo(asr_subtitle_file).isFile()) {
        replaces_sources = true;
        question = QStringLiteral("是否清空已转写的字幕，重新转写。如有已配音文件会全部清空。");
    }
    if (QFileInfo(up_subtitle_file).isFile()) {
        replaces_sources = true;
        question = QStringLiteral("是否清空已上传的字幕，重新转写。如有已配音文件会全部清空。");
    }
    if (!question.isEmpty()) {
        if (!showMessage(question))
            return;
        // The rows and their files stay until the new result is in (_on_Asr_Success); the job's
        // progress takes the table's place meanwhile.
        CardWidget_tables->hide();
        EmptyView->show();
    }
    // Stored after the question, so a declined one leaves the member as it was.
    m_replace_sources = replaces_sources;
    _set_start_view();
    _enable_asr_rows(false);
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::Transcribing);
    // A result left by an earlier run goes before the start, so it cannot be taken for this run's.
    utool::delete_draft_file(records::info::draftdir(item), new_subtitle_file);
    // The result replaces these files once it is in: no earlier change may land over it.
    m_transcription_panel->step().start(_asr_payload(), {asr_subtitle_file, [this] {
                                                          // The upload's and the translation's files are
                                                          // listed too: _on_Asr_Success deletes them when
                                                          // sources are replaced, and a write still waiting
                                                          // would bring them back.
                                                          save_step->discard(
                                                              {asr_subtitle_file, up_subtitle_file, trans_subtitle_file});
                                                      }, {}});
}

void VideoView::_init_transcription_panel()
{
    m_transcription_panel =
        new TranscriptionPanel(this, item, *this, {QStringLiteral("转写字幕"), QStringLiteral("ComboBox_4"), 80, 140});
    horizontalLayout_6->addWidget(m_transcription_panel);
    videoviewform::place_transcription_options(*this, *m_transcription_panel);
    // This passes the new index on to the record's listeners; the page's own item takes the
    // language when a run starts, in _on_tiquzimu.
    connect(m_transcription_panel, &TranscriptionPanel::language_changed, this, [this](int index) {
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::recognition_language, index);
    });
    connect(m_transcription_panel, &TranscriptionPanel::separation_toggled, this, &VideoView::on_checkbox_2_toggled);
}

// Moves the panel's option widgets into the form's rows. The indexes count what is already placed,
// so the spin box at 2 lands directly after the combo box put at 1. The form's verticalLayout must
// already belong to a widget, as that widget is the root of the new measuring.
void videoviewform::place_transcription_options(Ui_VideoViewForm &form, Ui_TranscriptionPanelForm &options)
{
    form.horizontalLayout_3->insertWidget(1, options.ComboBox_3);
    form.horizontalLayout_3->insertWidget(2, options.CompactSpinBox);
    form.horizontalLayout_54->insertWidget(0, options.CheckBox_2);
    form.horizontalLayout_33->addWidget(options.ComboBox_2);
    form.horizontalLayout_50->addWidget(options.ComboBox_gpu);
    // The form measured its rows while it was built, without these. Measured again, every row and
    // layout above them sizes as it would with the options designed in (before the page takes the
    // rows' borders away, as with the form's own controls).
    QWidget &page = *form.verticalLayout->parentWidget();
    for (QWidget *widget : page.findChildren<QWidget *>())
        widget->updateGeometry();
    for (QLayout *layout : page.findChildren<QLayout *>())
        layout->invalidate();
    // The returned size is not needed; asking for it makes the outer layout measure itself now
    // instead of at some later pass.
    form.verticalLayout->minimumSize();
}

::EmptyView &VideoView::transcription_progress_view() { return *EmptyView; }

void VideoView::_on_Asr_Success(const QString &srtpath)
{
    Q_UNUSED(srtpath)  // the step has kept the result in asr_subtitle_file, and its cues
    // The new transcription replaces what the list came from before.
    if (m_replace_sources) {
        utool::delete_draft_file(records::info::draftdir(item), up_subtitle_file);
        utool::delete_draft_file(records::info::draftdir(item), trans_subtitle_file);
    }
    m_replace_sources = false;
    // The old rows leave before the source changes, and the idle view returns before the new cues
    // are shown: _set_stop_view clears the row editor, which must be over when the new rows
    // arrive.
    _clear_tables();
    _set_source(Source::Asr);
    _done_asr_hide();
    _show_cues(asr_subtitle_file, m_transcription_panel->step().result_cues());
}

void VideoView::_show_cues(const QString &path, const QList<srtparser::SrtCue> &cues)
{
    // When begin refuses, srt_filepath keeps its former value and no rows are taken.
    if (!subtitleload::begin(path, *EmptyView))
        return;
    srt_filepath = path;
    _take_read(path, subtitlefiles::rows_of_cues(
                         cues, subtitleload::video_workbench(languagedata.value(trans_panel->target_language()).id)));
}

// Shared by failure and stop. Clearing the flag matters as much as the view: the replacement was
// agreed for this run and must not carry over.
void VideoView::_restore_after_job()
{
    transcriptionrun::restore_list(item, new_subtitle_file, *_DubSubTableWidget, *EmptyView, *CardWidget_tables);
    m_replace_sources = false;
}

void VideoView::_on_Asr_Error(const QString &message)
{
    _done_asr_hide();
    _restore_after_job();
    pageMessage(message, QStringLiteral("任务失败"));
}

void VideoView::_on_Asr_Stop(const QString &message)
{
    _done_asr_hide();
    _restore_after_job();
    Toast(message);
}

void VideoView::_done_asr_hide()
{
    _set_stop_view();
    _enable_asr_rows(true);
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::Idle);
}

// Translations come back by row number. If row 5 were deleted during a run, the answer for row 7
// would land on the former row 8. The shortcut is locked along with the buttons.
void VideoView::_lock_row_edits(bool locked)
{
    _DubSubTableWidget->hover_widget->btn_cut->setEnabled(!locked);
    _DubSubTableWidget->hover_widget->btn_delete->setEnabled(!locked);
    shortcut_delete->setEnabled(!locked);
}

// run_thread keeps a second job from starting, and _on_autosaved reads it to hold back the notice
// of an ordinary save.
void VideoView::_set_start_view()
{
    run_thread = true;
    pivot->setEnabled(false);
    frame_12->setEnabled(false);
    TransparentToolButton_so->setEnabled(false);
    _lock_row_edits(true);
    EmptyView->desc->hide();
    EmptyView->title->setText(m_transcription_panel->busy_title());
    EmptyView->title->show();
    EmptyView->loading->show();
}

void VideoView::_set_stop_view()
{
    run_thread = false;
    EmptyView->desc->show();
    EmptyView->title->hide();
    EmptyView->loading->hide();
    pivot->setEnabled(true);
    frame_12->setEnabled(true);
    TransparentToolButton_so->setEnabled(true);
    _lock_row_edits(false);
    // The overlay is created at its first use, so it can still be null here.
    if (loadtext)
        loadtext->hide();
    EmptyView->stop_pros();
    _clear_row_editor();
}

void VideoView::_enable_asr_rows(bool enabled)
{
    for (QFrame *row : {frame, frame_3, frame_13})
        row->setEnabled(enabled);
}
