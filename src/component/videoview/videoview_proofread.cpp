// VideoView: proofreading the source texts with the online language model, batch by batch.
#include "component/videoview/videoview.h"

#include "component/steps/answergrid.h"
#include "component/steps/stepbinding.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/proofreadprompt.h"
#include "server/steps/proofreadrequest.h"
#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/loadtextwidget.h"

#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QTableWidgetItem>

void VideoView::_init_proofread_step()
{
    proofread = new ProofreadStep(this);
    connect(proofread, &ProofreadStep::batch_answered, this, &VideoView::_jiaodui_row_batch);
    stepbinding::bind(*proofread, this, *PushButton_6, QStringLiteral("停止校对"),
                      {[this] { _jiaodui_finished_all(); }, [this] { _jiaodui_finished_stop(); },
                       [this](const QString &message) { _jiaodui_error_occurred(message); }});
}

void VideoView::_on_check_subjiaodui()
{
    if (run_thread)
        return;
    deepseekapi = settingText(settingkeys::deepseekapi);
    if (deepseekapi.isEmpty()) {
        pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        return;
    }
    _on_subjiaodui();
}

void VideoView::_on_subjiaodui()
{
    if (_DubSubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("还没有任何内容"));
        return;
    }
    if (const std::optional<QVariantMap> result_data = proofreadprompt::ask(correct_prompt, llm_model, true))
        _start_jiaodui(*result_data);
}

void VideoView::_start_jiaodui(const QVariantMap &result_data)
{
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return;
    }
    QStringList texts;
    texts.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem *cell = _DubSubTableWidget->item(r, 0);
        texts << (cell ? cell->text() : QString());
    }
    const ojson::Value items_to_translate = proofreadrequest::request_rows(texts, appglobal.clear_rstrip);
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables);
    zimuCount = rows;
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    _run_http_jiaodui(result_data, items_to_translate);
}

void VideoView::_run_http_jiaodui(const QVariantMap &result_data, ojson::Value items_to_translate)
{
    namespace result = records::inputjson::result_keys;
    ProofreadStep::Run run;
    // Without a glossary its section stays empty: the bare placeholder would read as a term.
    run.system_prompt =
        proofreadrequest::system_prompt(correct_prompt, result_data.value(result::shuyucontent).toString());
    run.model = result_data.contains(result::currenttext) ? result_data.value(result::currenttext).toString()
                                                          : QStringLiteral("deepseek-reasoner");
    batch_size = CompactSpinBox_5->value();
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    run.batch_size = batch_size;
    run.rows = std::move(items_to_translate);
    run.api_key = deepseekapi;
    if (!proofread->start(std::move(run))) {
        if (loadtext)
            loadtext->hide();
        InfoToast(QStringLiteral("上一次校对仍在结束，请稍后再试"));
        return;
    }
    _set_start_view();
    frame->setEnabled(false);
    frame_3->setEnabled(false);
    frame_13->setEnabled(true);
    PrimaryPushButton->hide();
    PushButton_6->show();
}

void VideoView::_jiaodui_row_batch(int index, const QVariantList &result)
{
    if (result.isEmpty())
        return;
    if (_DubSubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    const double percent = proofread->percent_after(index);
    dev_log(QStringLiteral("校对批次 %1 进度 %2").arg(index).arg(percent));
    if (loadtext)
        loadtext->showText(QStringLiteral("字幕校对进度:") + QString::number(percent, 'f', 1) + QLatin1Char('%'));
    const int last = answergrid::lay_corrections(*_DubSubTableWidget, 0, srt_data_list, proofread->corrections(index, result));
    answergrid::show_row(*_DubSubTableWidget, last, 3);
    _on_uptable_clicked();
}

void VideoView::_jiaodui_error_occurred(const QString &err_msg)
{
    _done_jiaodui_hide();
    pageMessage(err_msg, QStringLiteral("校对失败"));
}

void VideoView::_jiaodui_finished_all()
{
    _done_jiaodui_hide();
    _on_uptable_clicked();
    Toast(QStringLiteral("校对完毕！"));
}

void VideoView::on_stop_jiaodui()
{
    proofread->stop();
}

void VideoView::_jiaodui_finished_stop()
{
    _done_jiaodui_hide();
    Toast(QStringLiteral("已停止校对"));
}

void VideoView::_done_jiaodui_hide()
{
    PushButton_6->setText(QStringLiteral("停止校对"));
    PushButton_6->setEnabled(true);
    PushButton_6->hide();
    _set_stop_view();
    _enable_asr_rows(true);
    PrimaryPushButton->show();
}
