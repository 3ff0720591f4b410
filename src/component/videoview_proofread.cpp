// VideoView: proofreading the source texts with the online language model, batch by batch.
#include "component/videoview.h"

#include "component/dubtablewidget.h"
#include "component/proofreadprompt.h"
#include "component/proofreadrequest.h"
#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/llmclientthread.h"
#include "widgets/loadtextwidget.h"

#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

// The fourth number is the alpha, 60 of 255, so the green only tints a corrected cell and its text
// stays readable.
const QColor kCorrected(40, 167, 69, 60);

}  // namespace

void VideoView::_on_check_subjiaodui()
{
    // While run_thread is set the click is dropped without a notice.
    if (run_thread)
        return;
    // Read again at each click and kept in the member, from which _run_http_jiaodui hands it to
    // the thread.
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
    // No value means the dialog gave no answer, and nothing is started.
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
        // A cell without an item contributes an empty text instead of being skipped, so the
        // position in `texts` stays equal to the table row.
        const QTableWidgetItem *cell = _DubSubTableWidget->item(r, 0);
        texts << (cell ? cell->text() : QString());
    }
    const ojson::Value items_to_translate = proofreadrequest::request_rows(texts, appglobal.clear_rstrip);
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables);
    // The total is fixed at the start; _jiaodui_row_batch measures its progress against it.
    zimuCount = rows;
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    _run_http_jiaodui(result_data, items_to_translate);
}

void VideoView::_run_http_jiaodui(const QVariantMap &result_data, const ojson::Value &items_to_translate)
{
    namespace result = records::inputjson::result_keys;
    // Without a glossary its section stays empty: the bare placeholder would read as a term.
    const QString system_prompt =
        proofreadrequest::system_prompt(correct_prompt, result_data.value(result::shuyucontent).toString());
    // The fallback model applies only when the dialog's map lacks the key.
    const QString model = result_data.contains(result::currenttext) ? result_data.value(result::currenttext).toString()
                                                                    : QStringLiteral("deepseek-reasoner");
    _set_start_view();
    frame->setEnabled(false);
    frame_3->setEnabled(false);
    frame_13->setEnabled(true);
    PrimaryPushButton->hide();
    PushButton_6->show();
    // The thread object is created once and used again for later runs. Its signals are connected
    // only here, because connecting them on each run would call every handler several times.
    if (!jiaodui_llm_thread) {
        jiaodui_llm_thread = new LLMClientThread(this, QStringLiteral("jiaodui_llm_thread"));
        connect(jiaodui_llm_thread, &LLMClientThread::row_batch, this, &VideoView::_jiaodui_row_batch);
        // Only the running proofreading's ends count: the page went idle with the first of them.
        connect(jiaodui_llm_thread, &LLMClientThread::error_occurred, this, [this](const QString &message) {
            if (m_jiaodui_running)
                _jiaodui_error_occurred(message);
        });
        connect(jiaodui_llm_thread, &LLMClientThread::finished_all, this, [this] {
            if (m_jiaodui_running)
                _jiaodui_finished_all();
        });
        connect(jiaodui_llm_thread, &LLMClientThread::finished_stop, this, [this] {
            if (!m_jiaodui_running)
                return;
            // Answered inside our own stop call before the run began: ask again once it has.
            if (m_jiaodui_stopping && jiaodui_llm_thread->isRunning()) {
                // The flag is checked again after the 50 ms, since the run may have ended by
                // itself in the meantime.
                QTimer::singleShot(50, this, [this] {
                    if (m_jiaodui_running)
                        on_stop_jiaodui();
                });
                return;
            }
            _jiaodui_finished_stop();
        });
    }
    // The thread and _jiaodui_row_batch must work with the same batch size: the thread's batch
    // index is turned back into rows and progress with this member.
    batch_size = CompactSpinBox_5->value();
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    // Kept so that each returned row number can be checked against what was really sent.
    m_jiaodui_sent = items_to_translate;
    jiaodui_llm_thread->batch_size = batch_size;
    jiaodui_llm_thread->subtitles = items_to_translate;
    jiaodui_llm_thread->batches_list.clear();
    jiaodui_llm_thread->model = model;
    jiaodui_llm_thread->system_prompt = system_prompt;
    jiaodui_llm_thread->api_key = deepseekapi;
    jiaodui_llm_thread->llm_Stream = false;
    jiaodui_llm_thread->check_value = QStringLiteral("correct");
    // The last run may still be leaving its thread after its final signal.
    jiaodui_llm_thread->wait();
    // The handlers drop whatever arrives while this is false, so it goes up before the thread
    // starts, and only after the wait for the previous run.
    m_jiaodui_running = true;
    jiaodui_llm_thread->start();
}

void VideoView::_jiaodui_row_batch(int index, const QVariantList &result)
{
    // A batch that arrives after the run has ended or stopped must not change the table any more.
    if (!m_jiaodui_running || result.isEmpty())
        return;
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    // The index counts from 0 and the last batch may be short. With 45 rows in batches of 20,
    // index 0 gives 20 rows or 44.4%, and index 2 gives min(60, 45) = 45 rows or 100%.
    const int processed = std::min((index + 1) * batch_size, zimuCount);
    const double percent = zimuCount == 0 ? 100.0 : double(processed) / double(zimuCount) * 100.0;
    dev_log(QStringLiteral("校对批次 %1 进度 %2").arg(index).arg(percent));
    if (loadtext)
        loadtext->showText(QStringLiteral("字幕校对进度:") + QString::number(percent, 'f', 1) + QLatin1Char('%'));
    int last = -1;
    {
        // Replacing cells would otherwise emit the table's change signals for each row. The
        // blocker ends with this block, so the selection below is signalled normally.
        const QSignalBlocker quiet(_DubSubTableWidget);
        for (const QVariant &entry : result) {
            const QVariantMap record = entry.toMap();
            // Only a row this batch sent: rows are neither split nor deleted while the job runs.
            const std::optional<int> row =
                proofreadrequest::sent_row(record.value(QStringLiteral("row")), m_jiaodui_sent, index, batch_size);
            if (!row || *row >= rows)
                continue;
            const QString text = record.value(QStringLiteral("text")).toString();
            auto *cell = new QTableWidgetItem(text);
            cell->setBackground(kCorrected);
            // The table takes ownership of the new item and deletes the old one, so no pointer to
            // the earlier cell may be kept across this call.
            _DubSubTableWidget->setItem(*row, 0, cell);
            // The list follows the table; the check covers a table that has more rows than the
            // list.
            if (*row < srt_data_list.size())
                srt_data_list[*row].text = text;
            last = *row;
        }
    }
    // Still -1 when no returned row was accepted; otherwise it is the last one accepted in the
    // order of the reply, not necessarily the lowest in the table.
    if (last >= 0) {
        _DubSubTableWidget->selectRow(last);
        if (QTableWidgetItem *cell = _DubSubTableWidget->item(last, 3))
            _DubSubTableWidget->scrollToItem(cell);
    }
    // Saving after each batch keeps the finished corrections when a later batch fails or the user
    // stops.
    _on_uptable_clicked();
}

void VideoView::_jiaodui_error_occurred(const QString &err_msg)
{
    // The page goes idle before the message appears, so further signals of the same run are
    // ignored.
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
    PushButton_6->setText(QStringLiteral("正在停止"));
    // Disabled until the run has ended, so a stop cannot be asked for twice by clicking;
    // _done_jiaodui_hide enables it again.
    PushButton_6->setEnabled(false);
    // True only during the stop() call, which lets the finished_stop handler tell an answer given
    // inside that call from one that arrives later.
    m_jiaodui_stopping = true;
    jiaodui_llm_thread->stop();
    m_jiaodui_stopping = false;
}

void VideoView::_jiaodui_finished_stop()
{
    _done_jiaodui_hide();
    Toast(QStringLiteral("已停止校对"));
}

// Common end of a finished, failed or stopped run. It undoes the button swap made at the start and
// the text set by on_stop_jiaodui, so the next run begins with a usable stop button.
void VideoView::_done_jiaodui_hide()
{
    m_jiaodui_running = false;
    PushButton_6->setText(QStringLiteral("停止校对"));
    PushButton_6->setEnabled(true);
    PushButton_6->hide();
    _set_stop_view();
    _enable_asr_rows(true);
    PrimaryPushButton->show();
}
