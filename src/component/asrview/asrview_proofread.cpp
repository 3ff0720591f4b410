// AsrView: proofreading the source texts with the online language model, batch by batch.
#include "component/asrview/asrview.h"

#include "component/steps/stepbinding.h"
#include "component/steps/proofreadprompt.h"
#include "component/steps/proofreadrun.h"
#include "component/tables/subtablewidget.h"
#include "utils/messages/message.h"


namespace {

// Every end of a run leaves the stop button ready for the next one, and hidden.
void reset_stop_button(QPushButton &button)
{
    button.setText(QStringLiteral("停止校对"));
    button.setEnabled(true);
    button.hide();
}

}  // namespace

void AsrView::_reset_proofread_stop_button() { reset_stop_button(*PushButton_6); }

void AsrView::_init_proofread_step()
{
    proofread = new ProofreadStep(this);
    connect(proofread, &ProofreadStep::batch_answered, this, &AsrView::_on_row_batch);
    proofreadrun::show_notices(*proofread, this, [this] { return loadtext; });
    stepbinding::bind(*proofread, this, *PushButton_6, QStringLiteral("停止校对"),
                      {[this] { _on_finished_all(); }, [this] { _on_finished_stop(); },
                       [this](const QString &message) { _on_error_occurred(message); }});
}

void AsrView::_on_check_subjiaozheng()
{
    if (run_thread)  // one job at a time
        return;
    if (proofreadrun::take_online_key(deepseekapi))
        _on_subjiaozheng();
}

std::optional<QVariantMap> AsrView::_ask_proofread_prompt(bool offer_glossary)
{
    return proofreadprompt::ask(correct_prompt, llm_model, offer_glossary);
}

void AsrView::_on_subjiaozheng()
{
    if (_SubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("还没有任何内容"));
        return;
    }
    if (const std::optional<QVariantMap> result_data = _ask_proofread_prompt(true))
        _start_jiaozheng(*result_data);
}

void AsrView::_start_jiaozheng(const QVariantMap &result_data)
{
    std::optional<ojson::Value> rows = proofreadrun::begin(*_SubTableWidget, 2, loadtext, CardWidget_tables);
    if (!rows)
        return;
    zimuCount = _SubTableWidget->rowCount();
    _run_http_jiaozheng(result_data, *rows);
}

void AsrView::_run_http_jiaozheng(const QVariantMap &result_data, const ojson::Value &items_to_translate,
                                  const QList<ojson::Value> &batches)
{
    if (!proofreadrun::start(*proofread, result_data, correct_prompt,
                             {items_to_translate, batches, batch_size, deepseekapi}, loadtext))
        return;
    _set_start_view();
    PushButton_5->hide();
    PushButton_6->show();
}

void AsrView::_on_row_batch(int index, const QVariantList &result)
{
    if (!proofreadrun::batch_wanted(result, *_SubTableWidget))
        return;
    proofreadrun::lay_batch(*proofread, index, result, proofread->percent_after(index), *_SubTableWidget, 2,
                            zimudata, loadtext);
    _on_uptable_clicked();
}

void AsrView::_on_error_occurred(const QString &err_msg)
{
    _set_stop_view();
    reset_stop_button(*PushButton_6);
    pageMessage(err_msg, QStringLiteral("校对失败"));
}

void AsrView::_on_finished_all()
{
    trans_state = true;
    reset_stop_button(*PushButton_6);
    _set_stop_view();
    _on_uptable_clicked();
    Toast(QStringLiteral("校对完毕！"));
}

void AsrView::on_stop_jiaozheng()
{
    proofread->stop();
}

void AsrView::_on_finished_stop()
{
    reset_stop_button(*PushButton_6);
    _set_stop_view();
    Toast(QStringLiteral("已停止校对"));
}
