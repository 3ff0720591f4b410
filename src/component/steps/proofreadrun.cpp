/*
 * Takes a proofreading run from the grid's texts to the corrected rows. begin() gathers the texts
 * and raises the overlay, start() hands the run to the step, and for an answered batch
 * batch_wanted() is asked before lay_batch() writes it. The step does the work itself; these
 * functions join it to the table, the row list and the overlay.
 */
#include "component/steps/proofreadrun.h"

#include "component/steps/answergrid.h"
#include "component/steps/stepbinding.h"
#include "config/appglobal.h"
#include "server/steps/proofreadrequest.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/loadtextwidget.h"

#include "kit/label.h"

#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace proofreadrun {

void show_notices(ProofreadStep &step, QObject *context, std::function<LoadtextWidget *()> overlay)
{
    QObject::connect(&step, &ProofreadStep::notice, context, stepbinding::retry_toasts(step, context));
    // The overlay keeps the progress it shows, with the wait under it.
    const auto progress = std::make_shared<QString>();
    // Both handlers share this text, which outlives the function through their captures. A new run
    // clears it, or the first wait would bring back the progress of the run before.
    QObject::connect(&step, &StepController::started, context, [progress] { progress->clear(); });
    QObject::connect(&step, &ProofreadStep::waiting_notice, context, [overlay, progress](const QString &text) {
        LoadtextWidget *shown = overlay();
        if (!shown)
            return;
        // The label is read only at the first notice of a wait. With "A" shown, notices "x" and
        // then "y" give "A" over "y", not a growing pile, and an empty notice puts "A" back.
        if (progress->isEmpty())
            *progress = shown->BodyLabel->text();
        shown->showText(text.isEmpty() ? *progress : *progress + u'\n' + text);
        if (text.isEmpty())
            progress->clear();
    });
}

bool take_online_key(QString &key)
{
    key = settingText(settingkeys::deepseekapi);
    if (!key.isEmpty())
        return true;
    pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
    return false;
}

std::optional<ojson::Value> begin(const QTableWidget &table, int column, LoadtextWidget *&loadtext, QWidget *parent)
{
    const int row_count = table.rowCount();
    if (row_count == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return std::nullopt;
    }
    QStringList texts;
    texts.reserve(row_count);
    for (int r = 0; r < row_count; ++r) {
        const QTableWidgetItem *cell = table.item(r, column);
        // A missing cell still adds an empty text, so text positions match grid rows: a gap in row
        // 1 of 3 gives "a", "", "c".
        texts << (cell ? cell->text() : QString());
    }
    ojson::Value rows = proofreadrequest::request_rows(texts, appglobal.clear_rstrip);
    if (!loadtext)
        loadtext = new LoadtextWidget(parent);
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    return rows;
}

bool start(ProofreadStep &step, const QVariantMap &result_data, const QString &correct_prompt, Request request,
           LoadtextWidget *loadtext)
{
    namespace result = records::inputjson::result_keys;
    ProofreadStep::Run run;
    // The model is the one named in the dialog's result; the fixed name serves only when the
    // result has no such key.
    run.model = result_data.contains(result::currenttext) ? result_data.value(result::currenttext).toString()
                                                          : QStringLiteral("deepseek-reasoner");
    // Without a glossary its section stays empty: the bare placeholder would read as a term.
    run.system_prompt =
        proofreadrequest::system_prompt(correct_prompt, result_data.value(result::shuyucontent).toString());
    run.rows = std::move(request.rows);
    run.batches = std::move(request.batches);
    run.batch_size = request.batch_size;
    run.api_key = std::move(request.api_key);
    // The step may refuse the run. The overlay raised by begin() is hidden then, since no batch
    // would come to update it.
    if (step.start(std::move(run)))
        return true;
    if (loadtext)
        loadtext->hide();
    InfoToast(QStringLiteral("上一次校对仍在结束，请稍后再试"));
    return false;
}

bool batch_wanted(const QVariantList &result, const QTableWidget &table)
{
    // A batch without answers is passed over silently; only an emptied grid is worth telling the
    // user about.
    if (result.isEmpty())
        return false;
    if (table.rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return false;
    }
    return true;
}

void lay_batch(ProofreadStep &step, int index, const QVariantList &result, double percent, QTableWidget &table,
               int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save, LoadtextWidget *loadtext,
               QList<int> *undubbed)
{
    if (loadtext)
        loadtext->showText(QStringLiteral("字幕校对进度:") + QString::number(percent, 'f', 1) + QLatin1Char('%'));
    // The step turns the batch's answers into corrections first, which then go into the grid and
    // the row list in one call. The row it returns is the one scrolled to.
    const int last = answergrid::lay_corrections(table, column, rows, save, step.corrections(index, result), undubbed);
    answergrid::show_row(table, last, 3);
}

}  // namespace proofreadrun
