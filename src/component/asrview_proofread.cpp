// AsrView: proofreading the source texts with the online language model, batch by batch.
#include "component/asrview.h"

#include "component/proofreadprompt.h"
#include "component/proofreadrequest.h"
#include "component/subtablewidget.h"
#include "config/appglobal.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/llmclientthread.h"
#include "widgets/loadtextwidget.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

// Sends the text column of the grid to the language model in batches and writes the corrected rows
// back as each batch arrives. A start goes through the key check, the prompt dialog and the
// building of the request rows, and only then is the worker filled in and started. `sent_rows`,
// `batch_size` and `zimuCount` are fixed at the start and let `_on_row_batch` map a batch index
// back to grid rows and to a percentage. A run ends in the error, finished or stopped handler, and
// each of them restores the stop button and the view.
const QColor kCorrected(40, 167, 69, 60);

// Every end of a run leaves the stop button ready for the next one, and hidden.
void reset_stop_button(QPushButton &button)
{
    button.setText(QStringLiteral("停止校对"));
    button.setEnabled(true);
    button.hide();
}

}  // namespace

void AsrView::_reset_proofread_stop_button() { reset_stop_button(*PushButton_6); }

void AsrView::_on_check_subjiaozheng()
{
    if (run_thread)  // one job at a time
        return;
    // The key is read afresh at each start, so one changed in the settings counts from the next
    // run on; `_run_http_jiaozheng` later hands this member to the worker.
    deepseekapi = settingText(settingkeys::deepseekapi);
    if (deepseekapi.isEmpty()) {
        pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        return;
    }
    _on_subjiaozheng();
}

// An empty result makes `_on_subjiaozheng` return without having touched the view or the worker.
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
    // The count is taken anew here, after the dialog; with no rows the method leaves before
    // `zimuCount`, the progress overlay or the worker change.
    const int row_count = _SubTableWidget->rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return;
    }
    QStringList texts;
    texts.reserve(row_count);
    for (int r = 0; r < row_count; ++r) {
        // A missing cell becomes an empty string instead of being skipped, so the position in
        // `texts` stays the grid row: "a", no cell, "c" give three entries, with "c" still at 2.
        const QTableWidgetItem *cell = _SubTableWidget->item(r, 2);
        texts << (cell ? cell->text() : QString());
    }
    const ojson::Value items_to_translate = proofreadrequest::request_rows(texts, appglobal.clear_rstrip);
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables);
    // Stays the total for the progress figure for the whole run.
    zimuCount = row_count;
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    _run_http_jiaozheng(result_data, items_to_translate);
}

void AsrView::_run_http_jiaozheng(const QVariantMap &result_data, const ojson::Value &items_to_translate)
{
    namespace result = records::inputjson::result_keys;
    // Only a missing entry falls back to the default model; an entry that is present but empty is
    // passed on as it is.
    const QString model = result_data.contains(result::currenttext) ? result_data.value(result::currenttext).toString()
                                                                    : QStringLiteral("deepseek-reasoner");
    // A missing glossary entry reads as an empty string, so no separate case is needed for it.
    const QString prompt =
        proofreadrequest::system_prompt(correct_prompt, result_data.value(result::shuyucontent).toString());
    _set_start_view();
    PushButton_5->hide();
    PushButton_6->show();
    // The page keeps the same rows the worker gets, because `_on_row_batch` accepts a returned row
    // number only if it is found in the matching batch of `sent_rows`.
    sent_rows = items_to_translate;
    // Worker and page must count in the same batch size: a batch index means nothing without it.
    llm_thread->batch_size = batch_size;
    llm_thread->subtitles = items_to_translate;
    llm_thread->model = model;
    llm_thread->system_prompt = prompt;
    llm_thread->api_key = deepseekapi;
    llm_thread->llm_Stream = false;
    llm_thread->check_value = QStringLiteral("correct");
    // Started last, so that the worker finds all its inputs set.
    _start_worker(*llm_thread);
}

void AsrView::_on_row_batch(int index, const QVariantList &result)
{
    // A batch without results changes nothing, and the progress text stays where it was.
    if (result.isEmpty())
        return;
    const int row_count = _SubTableWidget->rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    // `index` counts from 0 and the last batch may be short, hence the cap. With 25 rows in
    // batches of 10, index 0 gives 10 rows and 40.0%, while index 2 gives min(30, 25) = 25 rows
    // and 100.0%.
    const int processed = std::min((index + 1) * batch_size, zimuCount);
    const double percent = zimuCount == 0 ? 100.0 : double(processed) / double(zimuCount) * 100.0;
    if (loadtext)
        loadtext->showText(QStringLiteral("字幕校对进度:") + QString::number(percent, 'f', 1) + QLatin1Char('%'));

    int last_updated_row = -1;
    {
        // Replacing a cell would make the table report an edit for each row; with its signals
        // blocked, the single `_on_uptable_clicked` call below covers the batch. The block ends
        // with this scope, so the selection afterwards signals as usual.
        const QSignalBlocker quiet(_SubTableWidget);
        for (const QVariant &entry : result) {
            const QVariantMap record = entry.toMap();
            // Only a row this batch sent; its number still names the same grid row, since rows
            // cannot be split or deleted while the run lasts.
            const std::optional<int> row =
                proofreadrequest::sent_row(record.value(QStringLiteral("row")), sent_rows, index, batch_size);
            // Rows that `sent_row` does not recognise, or that lie past the end of the grid, are
            // dropped one by one; the rest of the batch still applies.
            if (!row || *row >= row_count)
                continue;
            const QString text = record.value(QStringLiteral("text")).toString();
            // The table takes ownership of the new item and deletes the one it replaces, so
            // pointers to the old cell must not be kept across a batch.
            auto *cell = new QTableWidgetItem(text);
            cell->setBackground(kCorrected);
            _SubTableWidget->setItem(*row, 2, cell);
            // The list is bounds-checked on its own, since the check above only covers the grid.
            if (*row < zimudata.size())
                zimudata[*row].text = text;
            // The last row accepted in the order of the results, which need not be the highest row
            // number.
            last_updated_row = *row;
        }
    }
    if (last_updated_row != -1) {
        _SubTableWidget->selectRow(last_updated_row);
        // Column 3 may hold no item; the row is then selected but not scrolled to.
        if (QTableWidgetItem *cell = _SubTableWidget->item(last_updated_row, 3))
            _SubTableWidget->scrollToItem(cell);
    }
    _on_uptable_clicked();
}

void AsrView::_on_error_occurred(const QString &err_msg)
{
    // The view and the button are restored before the message goes up.
    _set_stop_view();
    reset_stop_button(*PushButton_6);
    pageMessage(err_msg, QStringLiteral("校对失败"));
}

void AsrView::_on_finished_all()
{
    // Of the three endings only this one sets the flag; an error or a stop leaves it as it was.
    trans_state = true;
    reset_stop_button(*PushButton_6);
    _set_stop_view();
    _on_uptable_clicked();
    Toast(QStringLiteral("校对完毕！"));
}

// Only asks the worker to stop. The disabled button prevents a second request, and the view stays
// as it is until one of the ending handlers restores it.
void AsrView::on_stop_jiaozheng()
{
    PushButton_6->setText(QStringLiteral("正在停止"));
    PushButton_6->setEnabled(false);
    llm_thread->stop();
}

// Rows corrected before the stop keep their new text: each batch has already been written to the
// grid and the list.
void AsrView::_on_finished_stop()
{
    reset_stop_button(*PushButton_6);
    _set_stop_view();
    Toast(QStringLiteral("已停止校对"));
}
