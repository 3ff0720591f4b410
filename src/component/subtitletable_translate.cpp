// Translation runs of the subtitle table: the prompt editor, the start checks, the two
// workers, their results and the three ends of a run.
#include "bus/signalbus.h"
#include "bus/subtitlesbus.h"
#include "component/subtablewidget.h"
#include "component/subtitletable.h"
#include "component/translationprompt.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QTimer>

#include <cmath>

namespace {

using Worker = TranslationJob::Worker;

// Runs one translation at a time, on either an online or a local worker thread. on_start_translate
// checks the choices and collects the rows, one of the two _run_ methods sets the worker's inputs,
// and _start_job records the run in m_job and starts the thread. Results return as signals, are
// matched against m_job and are written to column 3 and zimudata by row number. A run ends
// finished, stopped or failed, and each of these ends goes through _end_job and _show_fanyibutton,
// which release the editor.
const QString kRow = QStringLiteral("row");
const QString kText = QStringLiteral("text");
const QString kTranslation = QStringLiteral("translation");

}  // namespace

void SubtitleTable::on_saveprompt()
{
    namespace c = records::inputjson;
    InputBox box({{c::keys::title, QStringLiteral("修改提示词")},
                  {c::keys::placeholderText, QStringLiteral("请输入翻译时的自定义提示词，不能为空。")},
                  {c::keys::content, trans_prompt}});
    if (!dialogRunner().exec(box))
        return;
    const QString text = box.result_data.value(c::result_keys::text).toString();
    // An empty or unchanged text leaves both the prompt in memory and the stored setting as they
    // are.
    if (text.isEmpty() || text == trans_prompt)
        return;
    trans_prompt = text;
    RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::trans_prompt), text);
}

void SubtitleTable::on_start_translate()
{
    if (m_job.active())
        return;
    if (ComboBox_3->currentIndex() == 0) {
        ComboBox_3->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    const bool jump_trans_done = CheckBox->isChecked();
    if (trans_state && !jump_trans_done) {
        if (!showMessage(QStringLiteral("重新翻译将清空现有的译文，确定要继续吗？")))
            return;
        _clear_translate();
    }
    const int rows = _SubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return;
    }
    QList<QVariantMap> items_to_translate;
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem *source = _SubTableWidget->item(r, 2);
        const QTableWidgetItem *translation = _SubTableWidget->item(r, 3);
        // Rows keep their grid numbers: with translations in rows 1 and 3 of five, the list holds
        // rows 0, 2 and 4, and the answers still find their place.
        if (jump_trans_done && translation && !translation->text().isEmpty())
            continue;
        items_to_translate.append({{kRow, r}, {kText, source ? source->text() : QString()}, {kTranslation, QString()}});
    }
    if (jump_trans_done && items_to_translate.isEmpty()) {
        pageMessage(QStringLiteral("所有内容都已翻译完成，如需重新翻译，请取消 \"跳过已翻译\" 的勾选。"));
        return;
    }
    // A worker whose last run has reported its end may still be tidying up (the local one
    // ends its server); its inputs must not change under it.
    QThread *worker = ComboBox_4->currentIndex() == 0 ? static_cast<QThread *>(llm_thread)
                                                      : static_cast<QThread *>(local_llm_thread);
    // Blocks for at most 300 ms; a worker that needs longer turns the start away, with none of its
    // inputs changed yet.
    if (worker && worker->isRunning() && !worker->wait(QDeadlineTimer(300))) {
        InfoToast(QStringLiteral("上一次翻译仍在结束，请稍后再试"));
        return;
    }
    // Counts the whole grid, including skipped rows, because _trans_row_item measures progress by
    // grid position.
    zimuCount = rows;
    if (ComboBox_4->currentIndex() == 0)
        _run_deepseek_post(items_to_translate);
    else
        _run_llama_model(items_to_translate);
}

LLMClientThread *SubtitleTable::online_client()
{
    if (!llm_thread) {
        // Created and connected once, then reused; connecting again for a later run would deliver
        // its signals twice.
        llm_thread = new LLMClientThread(this);
        _connect_llm_thread();
    }
    return llm_thread;
}

void SubtitleTable::_run_deepseek_post(const QList<QVariantMap> &items_to_translate)
{
    deepseekapi = settingText(settingkeys::deepseekapi);
    if (deepseekapi.isEmpty()) {
        pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        return;
    }
    const QString model = ComboBox_5->currentText();
    const QString mubiao = ComboBox_3->currentText();
    const QString system_prompt = translationprompt::online(trans_prompt, mubiao, _shuyucontent,
                                                            CheckBox_6->isChecked() ? &quanwen : nullptr);
    // Kept as a member because _trans_row_batch turns a batch index into a row count with it.
    batch_size = CompactSpinBox_5->value();
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    // Must come before the assignments below: until the first call llm_thread is still null.
    online_client();
    ojson::Value subtitles = ojson::Value::array();
    for (const QVariantMap &r : items_to_translate)
        subtitles.append(ojson::Value::object({{kRow, r.value(kRow).toInt()},
                                               {kText, r.value(kText).toString()},
                                               {kTranslation, QString()}}));
    // on_start_translate has made sure the thread is idle, so its fields can be set directly; they
    // must be in place before _start_job starts it.
    llm_thread->batch_size = batch_size;
    llm_thread->subtitles = std::move(subtitles);
    llm_thread->batches_list.clear();
    llm_thread->model = model;
    llm_thread->system_prompt = system_prompt;
    llm_thread->api_key = deepseekapi;
    llm_thread->llm_Stream = llm_stream;
    llm_thread->check_value = QStringLiteral("translation");
    _start_job(Worker::Online, items_to_translate);
}

void SubtitleTable::_run_llama_model(const QList<QVariantMap> &items_to_translate)
{
    const QString system_prompt = translationprompt::local(trans_prompt, ComboBox_3->currentText(), _shuyucontent);
    // Rows arrive one by one: their saves show no notice.
    llm_stream = true;
    if (!local_llm_thread) {
        local_llm_thread = new llamaClientThread(this);
        _connect_local_llm_thread();
    }
    local_llm_thread->system_prompt = system_prompt;
    // Only the rows collected for this run: with "跳过已翻译" ticked the translated rows in
    // between keep their translations.
    local_llm_thread->items_to_translate = items_to_translate;
    local_llm_thread->start_index = 0;
    _start_job(Worker::Local, items_to_translate);
}

void SubtitleTable::_start_job(TranslationJob::Worker worker, const QList<QVariantMap> &items_to_translate)
{
    QList<int> rows;
    // Holds the rows whose source is more than white space. For the texts "Hi", " " and "Bye",
    // rows gets 0, 1, 2 and needed gets 0, 2, so a blank cue is asked for without being required.
    QList<int> needed;
    rows.reserve(items_to_translate.size());
    for (const QVariantMap &r : items_to_translate) {
        rows.append(r.value(kRow).toInt());
        if (!r.value(kText).toString().trimmed().isEmpty())
            needed.append(rows.last());
    }
    // The job is recorded before the thread starts, because the slots accept a signal only if
    // m_job names its worker.
    m_job.begin(worker, rows, needed, _SubTableWidget->rowCount());
    if (worker == Worker::Online)
        llm_thread->start();
    else
        local_llm_thread->start();
    _hide_fanyibutton();
}

void SubtitleTable::_end_job(bool flush)
{
    // The thread's own finished signal arrives after this; worker() must then no longer name it,
    // or _on_worker_thread_ended would report a normal end as an interruption.
    m_job.end();
    // What the run left unsaved is written by the save step within its interval.
    (void)flush;
    PushButton_5->setText(QStringLiteral("停止翻译"));
    PushButton_5->setEnabled(true);
}

void SubtitleTable::_abandon_job()
{
    if (!m_job.active())
        return;
    // Stopping comes first because _stop_llm picks the worker from m_job, which _end_job closes.
    _stop_llm();
    // The results already in go to the file they belong to, before the grid is reused.
    save_step->flush();
    _end_job(false);
}

bool SubtitleTable::_is_job_signal(TranslationJob::Worker worker) const
{
    return m_job.worker() == worker;
}

void SubtitleTable::_connect_llm_thread()
{
    LLMClientThread *w = llm_thread;
    connect(w, &LLMClientThread::row_item, this, [this](const QVariantMap &row) {
        if (_is_job_signal(Worker::Online))
            _trans_row_item(row);
    });
    connect(w, &LLMClientThread::row_batch, this, [this](int index, const QVariantList &result) {
        if (_is_job_signal(Worker::Online))
            _trans_row_batch(index, result);
    });
    connect(w, &LLMClientThread::error_occurred, this, [this](const QString &message) {
        if (_is_job_signal(Worker::Online))
            _trans_error_occurred(message);
    });
    connect(w, &LLMClientThread::finished_all, this, [this] {
        if (_is_job_signal(Worker::Online))
            _trans_finished_all();
    });
    // These two pass the worker along and leave the job check to their slots, which also look at
    // whether the thread still runs.
    connect(w, &LLMClientThread::finished_stop, this, [this, w] { _on_worker_stopped(Worker::Online, w); });
    connect(w, &QThread::finished, this, [this, w] { _on_worker_thread_ended(Worker::Online, w); });
}

void SubtitleTable::_connect_local_llm_thread()
{
    llamaClientThread *w = local_llm_thread;
    connect(w, &llamaClientThread::row_text_bus, this, [this](const QVariantMap &row) {
        if (_is_job_signal(Worker::Local))
            _trans_row_item(row);
    });
    connect(w, &llamaClientThread::error_occurred, this, [this](const QString &message) {
        if (_is_job_signal(Worker::Local))
            _trans_error_occurred(message);
    });
    connect(w, &llamaClientThread::finished_all, this, [this] {
        if (_is_job_signal(Worker::Local))
            _trans_finished_all();
    });
    connect(w, &llamaClientThread::finished_stop, this, [this, w] { _on_worker_stopped(Worker::Local, w); });
    connect(w, &QThread::finished, this, [this, w] { _on_worker_thread_ended(Worker::Local, w); });
}

void SubtitleTable::_on_worker_stopped(TranslationJob::Worker worker, QThread *thread)
{
    if (!_is_job_signal(worker))
        return;
    if (m_stop_calls > 0) {
        // Answered inside our own stop call: the worker had no run under way at that instant.
        // Either its run has not begun yet (ask again shortly) or its end is already queued.
        if (thread->isRunning()) {
            // Ties the retry to this run: if run 7 has ended and run 8 began within the 50 ms, run
            // 8 is left alone.
            const int serial = m_job.serial();
            QTimer::singleShot(50, this, [this, serial] {
                if (m_job.active() && m_job.serial() == serial)
                    _stop_llm();
            });
        }
        return;
    }
    _trans_finished_stop();
}

// The finished signal is queued from the worker's thread, so the thread may have been started
// again before it is handled; isRunning keeps the new run from being taken for a failed one.
void SubtitleTable::_on_worker_thread_ended(TranslationJob::Worker worker, QThread *thread)
{
    // Every run reports its end before its thread finishes; a run that did not leaves the
    // editor busy for ever unless its thread's end closes it.
    if (_is_job_signal(worker) && !thread->isRunning())
        _trans_error_occurred(QStringLiteral("翻译意外中断，请重试。"));
}

void SubtitleTable::_show_progress(double percent)
{
    if (loadtext)
        loadtext->showText(TranslationJob::progress_text(percent));
}

void SubtitleTable::_trans_row_item(const QVariantMap &item_)
{
    const std::optional<int> row = TranslationJob::table_row(item_.value(kRow), _SubTableWidget->rowCount());
    // An answer for a row this run did not ask for is dropped, so a row skipped as translated
    // keeps its text.
    if (!row || !m_job.asked(*row))
        return;
    const QString translation = item_.value(kTranslation).toString();
    if (*row < zimudata.size())
        zimudata[*row].translation = translation;
    m_job.delivered(*row, !translation.trimmed().isEmpty());
    // A new cell reports itself through upedit_bus, which saves (at most once per interval).
    _SubTableWidget->setItem(*row, 3, new QTableWidgetItem(translation));
    _select_table_row(*row);
    if (zimuCount > 0) {
        // Measured by grid position, not by answers received: row 4 of 20 gives 5 / 20 = 0.25,
        // shown as 25. The cast to double avoids integer division, and the cap holds the value at
        // 100 if the grid has grown past zimuCount.
        const double ratio = std::min(double(*row + 1) / zimuCount, 1.0);
        const int progress_percent = int(ratio * 100);
        emit signalBus.taskbarProgress(progress_percent);
        _show_progress(progress_percent);
    }
}

void SubtitleTable::_trans_row_batch(int index, const QVariantList &result)
{
    const int row_count = _SubTableWidget->rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    // The last batch may be short: with batches of 10 and 25 rows, index 0 gives 10, or 40
    // percent, and index 2 gives min(30, 25) = 25, or 100 percent.
    const int current_processed = std::min((index + 1) * batch_size, zimuCount);
    _show_progress(zimuCount > 0 ? double(current_processed) / zimuCount * 100 : 100.0);
    const int last_updated_row = m_job.take_batch(result, *_SubTableWidget, 3, zimudata);
    if (last_updated_row != -1) {
        _select_table_row(last_updated_row);
        if (QTableWidgetItem *cell = _SubTableWidget->item(last_updated_row, 3))
            _SubTableWidget->scrollToItem(cell);
    }
    up_subcachepath();
}

void SubtitleTable::_trans_error_occurred(const QString &err_msg)
{
    _end_job(true);
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void SubtitleTable::_trans_finished_all()
{
    // Must be read before _end_job, which closes the job that holds the count.
    const int missing = m_job.missing();
    if (missing > 0) {
        // The worker ended without every row: the draft is not done, and a run with
        // "跳过已翻译" ticked picks up the rows still untranslated.
        _trans_error_occurred(QStringLiteral("有 %1 条字幕没有收到译文，请勾选“跳过已翻译”后重新翻译。").arg(missing));
        return;
    }
    _end_job(false);
    trans_state = true;
    _show_fanyibutton();
    Toast(QStringLiteral("所有字幕翻译完毕！"));
    up_subcachepath();
    item.insert(db_taskfields::status, 1);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
}

void SubtitleTable::on_stop_translate()
{
    // The button stays disabled until _end_job, so a stop cannot be asked for twice with it while
    // the worker is winding down.
    PushButton_5->setText(QStringLiteral("正在停止"));
    PushButton_5->setEnabled(false);
    _stop_llm();
}

// The counter is raised around the call so that _on_worker_stopped can tell a finished_stop
// emitted inside stop() from one that arrives later through the event loop. It has to drop again
// right after, or real ends would be ignored.
void SubtitleTable::_stop_llm()
{
    // Only the worker of the running job: the other one, idle, would answer at once and end
    // the run before its worker has.
    ++m_stop_calls;
    if (m_job.worker() == Worker::Online && llm_thread)
        llm_thread->stop();
    else if (m_job.worker() == Worker::Local && local_llm_thread)
        local_llm_thread->stop();
    --m_stop_calls;
}

void SubtitleTable::_trans_finished_stop()
{
    // trans_state and the stored status are left alone: a stopped run keeps the translations it
    // received without marking the draft as done.
    _end_job(true);
    _show_fanyibutton();
    Toast(QStringLiteral("已停止翻译"));
}
