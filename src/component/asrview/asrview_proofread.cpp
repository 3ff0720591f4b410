// AsrView: the grid's side of proofreading; the proofreading panel runs it.
#include "component/asrview/asrview.h"

#include "component/tables/subtablewidget.h"
#include "server/steps/proofreadstep.h"
#include "utils/messages/message.h"

#include "kit/pushbutton.h"

// Lets the proofreading panel work on this view's grid through the proofread_ methods. The panel
// asks whether a job blocks it and whether there are texts, takes a request built from the grid,
// and hands back results in batches. Each wanted batch is laid into the grid and then goes through
// the same path as a user's edit, so finished batches are kept even if the run stops early.
// run_thread is shared with transcription, so the two jobs exclude each other.
void AsrView::_init_proofread_panel()
{
    m_proofread_panel = new ProofreadPanel(this, *this);
    // The start button stands among the options, the stop button beside the run buttons.
    horizontalLayout->insertWidget(horizontalLayout->indexOf(PushButton_10), m_proofread_panel);
    // The transcription panel must already be in this layout, as its position decides where the
    // stop button goes.
    horizontalLayout_5->insertWidget(horizontalLayout_5->indexOf(m_transcription_panel), &m_proofread_panel->stop_button());
}

bool AsrView::proofread_blocked() const { return run_thread; }

bool AsrView::proofread_has_texts()
{
    if (_SubTableWidget->rowCount() > 0)
        return true;
    Toast(QStringLiteral("还没有任何内容"));
    return false;
}

std::optional<proofreadrun::Request> AsrView::proofread_request()
{
    // Column 2 holds the subtitle text. An empty result means there is nothing to run, and no
    // request is made.
    std::optional<ojson::Value> rows = proofreadrun::begin(*_SubTableWidget, 2, loadtext, CardWidget_tables);
    if (!rows)
        return std::nullopt;
    zimuCount = _SubTableWidget->rowCount();
    return proofreadrun::Request{std::move(*rows), {}, batch_size, {}};
}

void AsrView::proofread_batch(int index, const QVariantList &result) { _on_row_batch(index, result); }

void AsrView::_on_row_batch(int index, const QVariantList &result)
{
    if (!proofreadrun::batch_wanted(result, *_SubTableWidget))
        return;
    ProofreadStep &step = m_proofread_panel->step();
    proofreadrun::lay_batch(step, index, result, step.percent_after(index), *_SubTableWidget, 2, zimudata, m_save_step, loadtext);
    _on_uptable_clicked();
}

void AsrView::proofread_started()
{
    _set_start_view();
    // Must come after _set_start_view, which marks the panel as transcribing; this corrects it to
    // another job.
    m_transcription_panel->set_busy(TranscriptionPanel::Busy::OtherJob);
}

void AsrView::proofread_ended() { _set_stop_view(); }

void AsrView::proofread_done() { _on_finished_all(); }

void AsrView::_on_finished_all()
{
    trans_state = true;
    _on_uptable_clicked();
    Toast(QStringLiteral("校对完毕！"));
}

LoadtextWidget *AsrView::proofread_overlay() const { return loadtext; }
