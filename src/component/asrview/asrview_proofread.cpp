// AsrView: proofreading the source texts with the online language model, batch by batch.
#include "component/asrview/asrview.h"

#include "component/steps/answergrid.h"
#include "component/steps/stepbinding.h"
#include "component/steps/proofreadprompt.h"
#include "server/steps/proofreadrequest.h"
#include "component/tables/subtablewidget.h"
#include "config/appglobal.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/loadtextwidget.h"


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
    stepbinding::bind(*proofread, this, *PushButton_6, QStringLiteral("停止校对"),
                      {[this] { _on_finished_all(); }, [this] { _on_finished_stop(); },
                       [this](const QString &message) { _on_error_occurred(message); }});
}

void AsrView::_on_check_subjiaozheng()
{
    if (run_thread)  // one job at a time
        return;
    deepseekapi = settingText(settingkeys::deepseekapi);
    if (deepseekapi.isEmpty()) {
        pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        return;
    }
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
    const int row_count = _SubTableWidget->rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return;
    }
    QStringList texts;
    texts.reserve(row_count);
    for (int r = 0; r < row_count; ++r) {
        const QTableWidgetItem *cell = _SubTableWidget->item(r, 2);
        texts << (cell ? cell->text() : QString());
    }
    const ojson::Value items_to_translate = proofreadrequest::request_rows(texts, appglobal.clear_rstrip);
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables);
    zimuCount = row_count;
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    _run_http_jiaozheng(result_data, items_to_translate);
}

void AsrView::_run_http_jiaozheng(const QVariantMap &result_data, const ojson::Value &items_to_translate,
                                  const QList<ojson::Value> &batches)
{
    namespace result = records::inputjson::result_keys;
    ProofreadStep::Run run;
    run.model = result_data.contains(result::currenttext) ? result_data.value(result::currenttext).toString()
                                                          : QStringLiteral("deepseek-reasoner");
    run.system_prompt =
        proofreadrequest::system_prompt(correct_prompt, result_data.value(result::shuyucontent).toString());
    run.rows = items_to_translate;
    run.batches = batches;
    run.batch_size = batch_size;
    run.api_key = deepseekapi;
    if (!proofread->start(std::move(run))) {
        if (loadtext)
            loadtext->hide();
        InfoToast(QStringLiteral("上一次校对仍在结束，请稍后再试"));
        return;
    }
    _set_start_view();
    PushButton_5->hide();
    PushButton_6->show();
}

void AsrView::_on_row_batch(int index, const QVariantList &result)
{
    if (result.isEmpty())
        return;
    if (_SubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    const double percent = proofread->percent_after(index);
    if (loadtext)
        loadtext->showText(QStringLiteral("字幕校对进度:") + QString::number(percent, 'f', 1) + QLatin1Char('%'));
    const int last = answergrid::lay_corrections(*_SubTableWidget, 2, zimudata, proofread->corrections(index, result));
    answergrid::show_row(*_SubTableWidget, last, 3);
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
