// VideoView: proofreading the source texts with the online language model, batch by batch.
#include "component/videoview/videoview.h"

#include "component/steps/redubnotice.h"
#include "component/steps/stepbinding.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/proofreadprompt.h"
#include "component/steps/proofreadrun.h"
#include "config/devlog.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"

#include "kit/pushbutton.h"
#include "kit/spinbox.h"

void VideoView::_init_proofread_step()
{
    proofread = new ProofreadStep(this);
    connect(proofread, &ProofreadStep::batch_answered, this, &VideoView::_jiaodui_row_batch);
    proofreadrun::show_notices(*proofread, this, [this] { return loadtext; });
    stepbinding::bind(*proofread, this, *PushButton_6, QStringLiteral("停止校对"),
                      {[this] { _jiaodui_finished_all(); }, [this] { _jiaodui_finished_stop(); },
                       [this](const QString &message) { _jiaodui_error_occurred(message); }});
}

void VideoView::_on_check_subjiaodui()
{
    if (run_thread)
        return;
    if (proofreadrun::take_online_key(deepseekapi))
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
    std::optional<ojson::Value> rows = proofreadrun::begin(*_DubSubTableWidget, 0, loadtext, CardWidget_tables);
    if (!rows)
        return;
    zimuCount = _DubSubTableWidget->rowCount();
    _run_http_jiaodui(result_data, std::move(*rows));
}

void VideoView::_run_http_jiaodui(const QVariantMap &result_data, ojson::Value items_to_translate)
{
    batch_size = CompactSpinBox_5->value();
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    if (!proofreadrun::start(*proofread, result_data, correct_prompt,
                             {std::move(items_to_translate), {}, batch_size, deepseekapi}, loadtext))
        return;
    _set_start_view();
    frame->setEnabled(false);
    frame_3->setEnabled(false);
    frame_13->setEnabled(true);
    PrimaryPushButton->hide();
    PushButton_6->show();
}

void VideoView::_jiaodui_row_batch(int index, const QVariantList &result)
{
    if (!proofreadrun::batch_wanted(result, *_DubSubTableWidget))
        return;
    const double percent = proofread->percent_after(index);
    dev_log(QStringLiteral("校对批次 %1 进度 %2").arg(index).arg(percent));
    QList<int> undubbed;
    proofreadrun::lay_batch(*proofread, index, result, percent, *_DubSubTableWidget, 0, srt_data_list, loadtext,
                            &undubbed);
    redubnotice::show(_DubSubTableWidget, undubbed);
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
