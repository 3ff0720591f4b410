// VideoView: the table's side of proofreading the source texts; the proofreading panel runs it.
#include "component/videoview/videoview.h"

#include "component/steps/redubnotice.h"
#include "component/tables/dubtablewidget.h"
#include "config/devlog.h"
#include "server/steps/proofreadstep.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"

#include "kit/pushbutton.h"
#include "kit/spinbox.h"

// Gives the proofreading panel access to the page's table and takes its results back. The panel's
// run starts from proofread_request, which supplies the rows and the batch size. Results arrive in
// proofread_batch and pass through _jiaodui_row_batch into the table and srt_data_list.
// proofread_started and proofread_ended frame the run by locking and releasing the other controls,
// and run_thread blocks proofreading while another job holds the page.
void VideoView::_init_proofread_panel()
{
    proofread_panel = new ProofreadPanel(this, *this);
    // The start button stands after the language, the stop button beside the run buttons.
    horizontalLayout_13->insertWidget(horizontalLayout_13->indexOf(horizontalLayout_33) + 1, proofread_panel);
    horizontalLayout_6->insertWidget(horizontalLayout_6->indexOf(m_transcription_panel), &proofread_panel->stop_button());
}

bool VideoView::proofread_blocked() const { return run_thread; }

bool VideoView::proofread_has_texts()
{
    if (_DubSubTableWidget->rowCount() > 0)
        return true;
    Toast(QStringLiteral("还没有任何内容"));
    return false;
}

std::optional<proofreadrun::Request> VideoView::proofread_request()
{
    std::optional<ojson::Value> rows = proofreadrun::begin(*_DubSubTableWidget, 0, loadtext, CardWidget_tables);
    // No rows means there is nothing to send, and the members below keep the values of the last
    // run.
    if (!rows)
        return std::nullopt;
    zimuCount = _DubSubTableWidget->rowCount();
    batch_size = trans_panel->batch_size();
    // The size used for this run is also written to the settings, under the key of the
    // translation's batch size, so the two steps share it.
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    return proofreadrun::Request{std::move(*rows), {}, batch_size, {}};
}

void VideoView::proofread_batch(int index, const QVariantList &result) { _jiaodui_row_batch(index, result); }

void VideoView::_jiaodui_row_batch(int index, const QVariantList &result)
{
    // An unwanted batch leaves the table, the list and the progress untouched.
    if (!proofreadrun::batch_wanted(result, *_DubSubTableWidget))
        return;
    ProofreadStep &step = proofread_panel->step();
    const double percent = step.percent_after(index);
    dev_log(QStringLiteral("校对批次 %1 进度 %2").arg(index).arg(percent));
    // Filled by lay_batch and passed straight to the notice, so it names the rows of this batch
    // alone.
    QList<int> undubbed;
    proofreadrun::lay_batch(step, index, result, percent, *_DubSubTableWidget, 0, srt_data_list, save_step, loadtext, &undubbed);
    redubnotice::show(_DubSubTableWidget, undubbed);
    _on_uptable_clicked();
}

void VideoView::proofread_started()
{
    _set_start_view();
    frame->setEnabled(false);
    frame_3->setEnabled(false);
    frame_13->setEnabled(true);
    // The transcription panel is told that another job is running; proofread_ended has to set it
    // back to Idle.
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::OtherJob);
}

void VideoView::proofread_ended()
{
    _set_stop_view();
    _enable_asr_rows(true);
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::Idle);
}

void VideoView::proofread_done()
{
    _on_uptable_clicked();
    Toast(QStringLiteral("校对完毕！"));
}

LoadtextWidget *VideoView::proofread_overlay() const { return loadtext; }
