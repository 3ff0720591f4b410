// VideoView: the translation step's controls and settings, and the translation job with the
// online and the local language model.
#include "component/videoview.h"

#include "bus/signalbus.h"
#include "bus/videosbus.h"
#include "component/dubtablewidget.h"
#include "component/translationprompt.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/records/listrow.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QThread>
#include <QTimer>


namespace {

using Worker = TranslationJob::Worker;

// These keys name the fields of a row map both on its way to the clients and in the signals that
// come back. The online client also gets kTranslation as its check_value.
const QString kRow = QStringLiteral("row");
const QString kText = QStringLiteral("text");
const QString kTranslation = QStringLiteral("translation");

// A cell that never received an item reads as empty text, so the skip test in on_start_translate
// takes such a row for untranslated.
QString cell_text(const QTableWidget &table, int row, int column)
{
    const QTableWidgetItem *cell = table.item(row, column);
    return cell ? cell->text() : QString();
}

QVariantList llm_vendors() { return appglobal.llmconfig.value(QStringLiteral("models")).toList(); }

QString llm_default(const char *key) { return appglobal.llmconfig.value(QString::fromLatin1(key)).toString(); }

}  // namespace

// Turns a stored glossary id into an index of ComboBox_12, which is filled from the same list in
// the same order. With ids 0, 7 and 9 a stored 9 gives 2. An id of zero or below, or one whose
// glossary is gone, falls back to index 0.
int VideoView::glossary_position(qint64 glossary_id)
{
    if (glossary_id <= 0)
        return 0;
    for (qsizetype i = 0; i < appglobal.shuyukulist.size(); ++i) {
        if (records::listrow::id(appglobal.shuyukulist[i].toMap()) == glossary_id)
            return int(i);
    }
    return 0;
}

// Needs `item` to hold the draft's record already, since the language and the glossary are
// restored from it. A second call would connect the handlers again, and one click or choice would
// then act twice.
void VideoView::_init_trans_controls()
{
    zimuCount = 0;
    _shuyucontent.clear();
    llm_stream = CheckBox_5->isChecked();

    ComboBox_9->clear();
    ComboBox_9->addItems(langTitleList);
    // Each stored choice is restored before its handler is connected, so opening stores nothing.
    ComboBox_9->setCurrentIndex(int(db_taskfields::position(item, db_taskfields::videos::target_language)));
    // The index itself is stored, so the order of langTitleList is part of the saved data: moving
    // a language in that list changes what older drafts select.
    connect(ComboBox_9, &kit::ComboBox::currentIndexChanged, this, [this](int index) {
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::target_language, index);
    });

    QHash<QString, QStringList> models_of;
    ComboBox_10->clear();
    for (const QVariant &entry : llm_vendors()) {
        const QVariantMap vendor = entry.toMap();
        const QString name = vendor.value(QStringLiteral("name")).toString();
        ComboBox_10->addItem(name);
        models_of.insert(name, vendor.value(QStringLiteral("models")).toStringList());
    }
    // Index 0 has a meaning beyond this list: on_start_translate sends the job to the online
    // client for it and to the local client for any other index.
    ComboBox_10->setCurrentIndex(0);

    // A stored prompt wins over the one in llmconfig; the default applies only when nothing is
    // stored.
    trans_prompt = storedText(settingkeys::trans_prompt).value_or(llm_default(settingkeys::trans_prompt));
    correct_prompt = storedText(settingkeys::correct_prompt).value_or(llm_default(settingkeys::correct_prompt));
    llm_model = int(settingInt(settingkeys::llm_model));

    ComboBox_11->clear();
    ComboBox_11->addItems(models_of.value(ComboBox_10->currentText()));
    // The model is remembered by position, and the list may have become shorter since. A stored 3
    // with two models on offer is ignored instead of being passed to the box.
    if (llm_model >= 0 && llm_model < ComboBox_11->count())
        ComboBox_11->setCurrentIndex(llm_model);
    connect(ComboBox_11, &kit::ComboBox::currentIndexChanged, this, &VideoView::on_llmmodel_changed);

    // The glossary is remembered by its id: positions move when glossaries are added or deleted.
    ComboBox_12->clear();
    // Runs parallel to the entries of ComboBox_12, one id for each index, so that
    // on_shuyuku_changed can store an id for the chosen position.
    m_glossary_ids.clear();
    for (const QVariant &entry : std::as_const(appglobal.shuyukulist)) {
        const QVariantMap glossary = entry.toMap();
        ComboBox_12->addItem(records::listrow::title(glossary), QVariant(records::listrow::content(glossary)));
        m_glossary_ids.append(records::listrow::id(glossary));
    }
    ComboBox_12->setCurrentIndex(glossary_position(db_taskfields::position(item, db_taskfields::videos::glossary)));
    // Read by hand, because the handler that normally keeps _shuyucontent current is connected
    // only on the next line.
    _shuyucontent = ComboBox_12->currentData().toString();
    connect(ComboBox_12, &kit::ComboBox::currentIndexChanged, this, &VideoView::on_shuyuku_changed);

    connect(PushButton_16, &QAbstractButton::clicked, this, &VideoView::on_clear_translate);
    PrimaryPushButton_2->setIcon(kit::FluentIcon::SYNC);
    connect(PrimaryPushButton_2, &QAbstractButton::clicked, this, &VideoView::on_start_translate);
    PushButton_17->hide();
    PushButton_17->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(PushButton_17, &QAbstractButton::clicked, this, &VideoView::on_stop_translate);
    connect(PushButton_15, &QAbstractButton::clicked, this, &VideoView::on_saveprompt);
}

void VideoView::on_shuyuku_changed(int)
{
    _shuyucontent = ComboBox_12->currentData().toString();
    dev_log(QStringLiteral("选中的术语库：") + _shuyucontent);
    const int position = ComboBox_12->currentIndex();
    // Position 0, or no selection at all, is stored as id 0, which glossary_position turns back
    // into index 0 when the draft is opened again.
    const qint64 id = position > 0 && position < m_glossary_ids.size() ? m_glossary_ids[position] : 0;
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::glossary, id);
}

void VideoView::on_llmmodel_changed(int index)
{
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::llm_model), index);
}

// Cancelling, an empty text and an unchanged text all leave the prompt as it was. A new prompt
// takes effect with the next job, because the system prompt is built from trans_prompt when a job
// starts.
void VideoView::on_saveprompt()
{
    namespace c = records::inputjson;
    InputBox box({{c::keys::title, QStringLiteral("修改提示词")},
                  {c::keys::placeholderText, QStringLiteral("请输入翻译时的自定义提示词，不能为空。")},
                  {c::keys::content, trans_prompt}});
    if (!dialogRunner().exec(box))
        return;
    const QString text = box.result_data.value(c::result_keys::text).toString().trimmed();
    dev_log(QStringLiteral("提示词：") + text);
    if (text.isEmpty() || text == trans_prompt)
        return;
    trans_prompt = text;
    RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::trans_prompt), text);
}

// Runs the checks first, then gathers the rows, then hands them to one of the two clients. The
// steps that can end in a plain return come before zimuCount and the job are touched, so a refused
// start leaves no job behind.
void VideoView::on_start_translate()
{
    if (run_thread || m_trans_job.active())
        return;
    const int target = ComboBox_9->currentIndex();
    // Index 0 is not accepted as a language, and neither is -1 for an empty selection. The list is
    // opened so that the user can choose at once.
    if (target < 1) {
        ComboBox_9->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    // The handler of ComboBox_9 only emits the choice to the bus; the view's own record receives
    // it here.
    item.insert(db_taskfields::videos::target_language, target);
    const bool skip = CheckBox_4->isChecked();
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return;
    }
    const bool online = ComboBox_10->currentIndex() == 0;
    // Everything that can refuse the job is checked before a re-translation clears anything.
    if (online) {
        deepseekapi = settingText(settingkeys::deepseekapi);
        if (deepseekapi.isEmpty()) {
            pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
            return;
        }
    }
    // The client objects are reused, and QThread::start() does nothing while the thread is still
    // running, which would leave a job without a run behind it. A run's last signal can be handled
    // before the thread itself has ended, so it gets up to 300 ms here, with the UI waiting.
    QThread *worker = online ? static_cast<QThread *>(trans_llm_thread) : static_cast<QThread *>(trans_llama_thread);
    if (worker && worker->isRunning() && !worker->wait(QDeadlineTimer(300))) {
        InfoToast(QStringLiteral("上一次翻译仍在结束，请稍后再试"));
        return;
    }
    // The question appears only when translations may exist and are about to be replaced. With
    // skipping on, filled rows stay as they are and nothing has to be cleared.
    if (transfile_state && !skip) {
        if (!showMessage(QStringLiteral("重新翻译将清空现有的译文，确定要继续吗？")))
            return;
        _clear_translate();
    }
    QList<QVariantMap> items_to_translate;
    quanwen.clear();
    // quanwen collects the source of every row, including those passed over, so the online model
    // can see the whole text even when few rows travel. With five rows of which 1 and 3 are
    // already translated, skipping sends rows 0, 2 and 4, zimuCount becomes 3, and quanwen still
    // holds all five texts. Each item keeps its table row number, so gaps are normal.
    for (int r = 0; r < rows; ++r) {
        const QString source = cell_text(*_DubSubTableWidget, r, 0);
        quanwen += source;
        if (skip && !cell_text(*_DubSubTableWidget, r, 1).isEmpty())
            continue;
        items_to_translate.append({{kRow, r}, {kText, source}, {kTranslation, QString()}});
    }
    if (skip && items_to_translate.isEmpty()) {
        pageMessage(QStringLiteral("所有内容都已翻译完成，如需重新翻译，请取消 \"跳过已翻译\" 的勾选。"));
        return;
    }
    // Progress counts the rows that travel, not those passed over.
    zimuCount = int(items_to_translate.size());
    if (online)
        _run_deepseek_post(items_to_translate);
    else
        _run_llama_model(items_to_translate);
}

// Fills in the client's fields and then starts it. This is sound only while the thread is idle,
// which on_start_translate has made sure of by waiting for the previous run.
void VideoView::_run_deepseek_post(const QList<QVariantMap> &items_to_translate)
{
    const QString target = ComboBox_9->currentText();
    const QString model = ComboBox_11->currentText();
    // The full text goes into the prompt only when CheckBox_6 is ticked; a null pointer leaves it
    // out.
    const QString system_prompt = translationprompt::online(
        trans_prompt, target, _shuyucontent, CheckBox_6->isChecked() ? &quanwen : nullptr, QStringLiteral("原文"));
    llm_stream = CheckBox_5->isChecked();
    // Created and connected once, then kept for later jobs. Connecting again for each job would
    // deliver each row several times.
    if (!trans_llm_thread) {
        trans_llm_thread = new LLMClientThread(this, QStringLiteral("trans_llm_thread"));
        _connect_trans_llm_thread();
    }
    // Kept in the view as well as in the client, because _trans_row_batch computes its progress
    // from it. Changing the spin box later does not affect the running job.
    batch_size = CompactSpinBox_5->value();
    transfile_state = true;
    ojson::Value subtitles = ojson::Value::array();
    for (const QVariantMap &r : items_to_translate)
        subtitles.append(ojson::Value::object(
            {{kRow, r.value(kRow).toInt()}, {kText, r.value(kText).toString()}, {kTranslation, QString()}}));
    trans_llm_thread->batch_size = batch_size;
    trans_llm_thread->subtitles = std::move(subtitles);
    // The client object outlives a job, so what the last one left in this list is dropped before
    // the new rows are used.
    trans_llm_thread->batches_list.clear();
    trans_llm_thread->model = model;
    trans_llm_thread->system_prompt = system_prompt;
    trans_llm_thread->api_key = deepseekapi;
    trans_llm_thread->llm_Stream = llm_stream;
    trans_llm_thread->check_value = kTranslation;
    _start_trans_job(Worker::Online, items_to_translate);
}

void VideoView::_run_llama_model(const QList<QVariantMap> &items_to_translate)
{
    const QString system_prompt =
        translationprompt::local(trans_prompt, ComboBox_9->currentText(), _shuyucontent);
    // The local client reports row by row, never in batches, so its job counts as streamed
    // whatever CheckBox_5 says. up_subcachepath then saves without its notice.
    llm_stream = true;
    if (!trans_llama_thread) {
        trans_llama_thread = new llamaClientThread(this);
        _connect_trans_llama_thread();
    }
    transfile_state = true;
    trans_llama_thread->system_prompt = system_prompt;
    // The rows of this job only: the local client translates every row it is given, so the
    // translated rows in between keep their translations.
    trans_llama_thread->items_to_translate = items_to_translate;
    trans_llama_thread->start_index = 0;
    _start_trans_job(Worker::Local, items_to_translate);
}

// Records what the job sends before the client runs. `rows` holds each row sent, `needed` only
// those with visible source text, since a blank line has nothing to translate. Texts "Hi", " " and
// "Bye" in rows 0, 2 and 4 give rows 0, 2, 4 and needed 0, 4. m_trans_sent keeps the exact texts,
// against which _trans_row_item checks each answer.
void VideoView::_start_trans_job(TranslationJob::Worker worker, const QList<QVariantMap> &items_to_translate)
{
    QList<int> rows;
    QList<int> needed;
    m_trans_sent.clear();
    for (const QVariantMap &r : items_to_translate) {
        const int row = r.value(kRow).toInt();
        rows.append(row);
        m_trans_sent.insert(row, r.value(kText).toString());
        if (!r.value(kText).toString().trimmed().isEmpty())
            needed.append(row);
    }
    m_trans_answered = 0;
    // The job has to be in place before the thread starts, because the handlers of the client's
    // signals ask about it first.
    m_trans_job.begin(worker, rows, needed, _DubSubTableWidget->rowCount());
    if (worker == Worker::Online)
        trans_llm_thread->start();
    else
        trans_llama_thread->start();
    _hide_fanyibutton();
}

// Each handler first asks _trans_signal whether the online client's signal still counts. Signals
// emitted inside the client's run are queued to the UI thread, so they can arrive after the job
// has moved on.
void VideoView::_connect_trans_llm_thread()
{
    LLMClientThread *w = trans_llm_thread;
    connect(w, &LLMClientThread::row_item, this, [this](const QVariantMap &row) {
        if (_trans_signal(Worker::Online))
            _trans_row_item(row);
    });
    connect(w, &LLMClientThread::row_batch, this, [this](int index, const QVariantList &result) {
        if (_trans_signal(Worker::Online))
            _trans_row_batch(index, result);
    });
    connect(w, &LLMClientThread::error_occurred, this, [this](const QString &message) {
        if (_trans_signal(Worker::Online))
            _trans_error_occurred(message);
    });
    connect(w, &LLMClientThread::finished_all, this, [this] {
        if (_trans_signal(Worker::Online))
            _trans_finished_all();
    });
    // The client is passed along because _on_trans_stopped has to ask whether this very thread is
    // still running.
    connect(w, &LLMClientThread::finished_stop, this, [this, w] {
        if (_trans_signal(Worker::Online))
            _on_trans_stopped(w);
    });
    connect(w, &QThread::finished, this, [this] {
        // A run that ended without its final signal would leave the step busy for ever.
        if (_trans_signal(Worker::Online))
            _trans_error_occurred(QStringLiteral("翻译意外中断，请重试。"));
    });
}

// Mirrors the online connections with one difference: there is no batch signal, so table updates
// come through _trans_row_item alone.
void VideoView::_connect_trans_llama_thread()
{
    llamaClientThread *w = trans_llama_thread;
    connect(w, &llamaClientThread::row_text_bus, this, [this](const QVariantMap &row) {
        if (_trans_signal(Worker::Local))
            _trans_row_item(row);
    });
    connect(w, &llamaClientThread::error_occurred, this, [this](const QString &message) {
        if (_trans_signal(Worker::Local))
            _trans_error_occurred(message);
    });
    connect(w, &llamaClientThread::finished_all, this, [this] {
        if (_trans_signal(Worker::Local))
            _trans_finished_all();
    });
    connect(w, &llamaClientThread::finished_stop, this, [this, w] {
        if (_trans_signal(Worker::Local))
            _on_trans_stopped(w);
    });
    connect(w, &QThread::finished, this, [this] {
        if (_trans_signal(Worker::Local))
            _trans_error_occurred(QStringLiteral("翻译意外中断，请重试。"));
    });
}

void VideoView::_show_trans_progress(double percent)
{
    if (loadtext)
        loadtext->showText(TranslationJob::progress_text(percent));
}

// Handles one finished batch of the online client: progress first, then the table, then the file.
// An empty result changes nothing, not even the progress.
void VideoView::_trans_row_batch(int index, const QVariantList &result)
{
    if (result.isEmpty())
        return;
    const int row_count = _DubSubTableWidget->rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    // `index` counts from 0 and the last batch may be short, hence the cap. With 70 rows in
    // batches of 30, batch 0 shows 30 of 70, about 43 percent, and batch 2 gives min(90, 70),
    // which is 100 percent.
    const int processed = std::min((index + 1) * batch_size, zimuCount);
    _show_trans_progress(zimuCount > 0 ? double(processed) / zimuCount * 100 : 100.0);
    // Column 1 holds the translations. A negative result means there is no row to select or scroll
    // to.
    const int last = m_trans_job.take_batch(result, *_DubSubTableWidget, 1, srt_data_list);
    if (last >= 0) {
        _select_table_row(last);
        if (QTableWidgetItem *cell = _DubSubTableWidget->item(last, 3))
            _DubSubTableWidget->scrollToItem(cell);
    }
    // Saving after each batch keeps the translations that have arrived in the file even if a later
    // batch fails.
    up_subcachepath();
}

void VideoView::_trans_row_item(const QVariantMap &row_item)
{
    const std::optional<int> row = TranslationJob::table_row(row_item.value(kRow), _DubSubTableWidget->rowCount());
    if (!row || !row_item.contains(kTranslation))
        return;
    // Only a row this job sent, answered for the text it was sent with: a streamed answer that
    // renumbered its rows would otherwise put translations under the wrong lines.
    const auto sent = m_trans_sent.constFind(*row);
    if (sent == m_trans_sent.constEnd() || row_item.value(kText).toString() != *sent)
        return;
    const QString translation = row_item.value(kTranslation).toString();
    _DubSubTableWidget->setItem(*row, 1, new QTableWidgetItem(translation));
    _select_table_row(*row);
    // A blank answer is still written to the cell and counted as progress, but it is reported to
    // the job as without a translation.
    m_trans_job.delivered(*row, !translation.trimmed().isEmpty());
    ++m_trans_answered;
    if (zimuCount > 0) {
        // Counts answers, not distinct rows, so a row answered twice would push the ratio past 1
        // without the cap. The percentage is cut, not rounded: 2 of 3 rows give 66.
        const double ratio = std::min(double(m_trans_answered) / zimuCount, 1.0);
        const int percent = int(ratio * 100);
        emit signalBus.taskbarProgress(percent);
        _show_trans_progress(percent);
    }
}

// The job is ended before the message appears, so that the thread's own finished signal, which
// follows, is not taken for a second failure. Translations already in the table stay there.
void VideoView::_trans_error_occurred(const QString &err_msg)
{
    m_trans_job.end();
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void VideoView::_trans_finished_all()
{
    // Taken while the job is still open. Running again with skipping ticked sends only the rows
    // whose translation cell is empty.
    const int missing = m_trans_job.missing();
    m_trans_job.end();
    _show_fanyibutton();
    up_subcachepath();
    srt_filepath = trans_subtitle_file;
    if (missing > 0)
        InfoToast(QStringLiteral("有 %1 条字幕没有收到译文，请勾选“跳过已翻译”后重新翻译。").arg(missing));
}

// Puts back the caption and the enabled state that on_stop_translate changed, so the button is
// ready for the next job when it is shown again.
void VideoView::_trans_finished_stop()
{
    m_trans_job.end();
    PushButton_17->setText(QStringLiteral("停止翻译"));
    PushButton_17->setEnabled(true);
    _show_fanyibutton();
    Toast(QStringLiteral("已停止翻译"));
}

// Only asks for the stop. The button stays disabled until the client confirms, which leads through
// _on_trans_stopped to _trans_finished_stop.
void VideoView::on_stop_translate()
{
    PushButton_17->setText(QStringLiteral("正在停止"));
    PushButton_17->setEnabled(false);
    _stop_trans_client();
}

void VideoView::_stop_trans_client()
{
    // Only the client of the running job: an idle one answers a stop at once, which would end
    // the step before the running client has.
    m_trans_stopping = true;
    if (m_trans_job.worker() == Worker::Online && trans_llm_thread)
        trans_llm_thread->stop();
    else if (m_trans_job.worker() == Worker::Local && trans_llama_thread)
        trans_llama_thread->stop();
    m_trans_stopping = false;
}

void VideoView::_on_trans_stopped(QThread *client)
{
    if (m_trans_stopping) {
        // Answered inside our own stop call: the run has not begun yet (ask again shortly), or
        // its end is already on its way.
        if (client->isRunning()) {
            // Within the 50 ms the job may end and another begin. The serial ties the repeated
            // request to the job it was meant for, so a newer one is not stopped by mistake.
            const int serial = m_trans_job.serial();
            QTimer::singleShot(50, this, [this, serial] {
                if (m_trans_job.active() && m_trans_job.serial() == serial)
                    _stop_trans_client();
            });
        }
        return;
    }
    _trans_finished_stop();
}

void VideoView::_hide_fanyibutton()
{
    _set_start_view();
    PrimaryPushButton_2->hide();
    PushButton_17->show();
    // _show_fanyibutton enables the same four frames again; a frame added to one list belongs in
    // the other, or it stays locked after the job.
    for (QFrame *row : {frame_8, frame_9, frame_5, frame_6})
        row->setEnabled(false);
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables, 0.4, 0.6);
    loadtext->showText(QStringLiteral("正在翻译"));
}

void VideoView::_show_fanyibutton()
{
    // Completion, failure and stop all come through here, so the taskbar is set to 100 even when
    // the job did not get that far.
    emit signalBus.taskbarProgress(100);
    _set_stop_view();
    PushButton_17->hide();
    PrimaryPushButton_2->show();
    for (QFrame *row : {frame_8, frame_9, frame_5, frame_6})
        row->setEnabled(true);
    if (loadtext)
        loadtext->hide();
}

void VideoView::up_subcachepath()
{
    // From here on a translated file exists, so a new start without skipping asks before it clears
    // anything.
    transfile_state = true;
    _save_to_srtfile(trans_subtitle_file, QStringLiteral("srt"), QStringLiteral("译文在上"), true);
    // A streamed job saves without a notice.
    if (!llm_stream)
        Toast(QStringLiteral("更新已保存"), QString(), nullptr, true, 800);
}

void VideoView::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    // Looked up beforehand because _clear_translate shows its own notice for an empty table, and
    // the success notice must not follow it.
    const bool had_rows = _DubSubTableWidget->rowCount() > 0;
    _clear_translate();
    if (had_rows)
        Toast(QStringLiteral("已成功清空所有译文"));
}

// Empties the translations in srt_data_list and in the table together, so that the two keep
// agreeing.
void VideoView::_clear_translate()
{
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格没有内容可清空"));
        return;
    }
    // Holds back the table's change signals, which would otherwise fire for each cell while the
    // loop is half done.
    const QSignalBlocker quiet(_DubSubTableWidget);
    for (int r = 0; r < rows; ++r) {
        // The list may be shorter than the table; rows beyond its end are cleared in the table
        // only.
        if (r < srt_data_list.size())
            srt_data_list[r].translation = QString();
        if (QTableWidgetItem *cell = _DubSubTableWidget->item(r, 1))
            cell->setText(QString());
        else
            _DubSubTableWidget->setItem(r, 1, new QTableWidgetItem());
    }
}
