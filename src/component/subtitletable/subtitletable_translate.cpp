// Translation runs of the subtitle table: the prompt editor, the start checks, and the grid's
// side of the translation step (its rows, progress and three ends).
#include "bus/signalbus.h"
#include "bus/subtitlesbus.h"
#include "component/steps/answergrid.h"
#include "component/steps/stepbinding.h"
#include "component/steps/translationstart.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/translationprompt.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "server/steps/translationstep.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QScopedValueRollback>
#include <QTimer>

void SubtitleTable::on_saveprompt()
{
    translationstart::edit_prompt(trans_prompt, [](const QString &text) { return text; });
}

void SubtitleTable::_init_translation_step()
{
    translation = new TranslationStep(this);
    connect(translation, &TranslationStep::row_translated, this, &SubtitleTable::_trans_row_item);
    connect(translation, &TranslationStep::batch_translated, this, &SubtitleTable::_trans_row_batch);
    stepbinding::bind_progress(*translation, this, [this](double percent) { _show_progress(percent); },
                               [this](const QString &text) {
                                   if (loadtext)
                                       loadtext->showText(text);
                               });
    stepbinding::bind(*translation, this, *PushButton_5, QStringLiteral("停止翻译"),
                      {[this] { _trans_finished_all(); }, [this] { _trans_finished_stop(); },
                       [this](const QString &message) { _trans_error_occurred(message); }});
}

void SubtitleTable::on_start_translate()
{
    if (translation->running())
        return;
    if (ComboBox_3->currentIndex() == 0) {
        ComboBox_3->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    const int rows = _SubTableWidget->rowCount();
    const bool online = ComboBox_4->currentIndex() == 0;
    const bool jump_trans_done = CheckBox->isChecked();
    std::optional<TranslationStep::Run> run =
        translationstart::begin(*translation, {rows, online, jump_trans_done, trans_state, [this] { _clear_translate(); }},
                                deepseekapi);
    if (!run)
        return;
    const auto cell = [this](int r, int column) {
        const QTableWidgetItem *grid_cell = _SubTableWidget->item(r, column);
        return grid_cell ? grid_cell->text() : QString();
    };
    if (!translationstart::collect_rows(*run, jump_trans_done, [&](int r) { return cell(r, 2); },
                                        [&](int r) { return !cell(r, 3).isEmpty(); }))
        return;
    zimuCount = rows;
    if (online)
        _run_deepseek_post(*run);
    else
        _run_llama_model(*run);
}

void SubtitleTable::_run_deepseek_post(TranslationStep::Run &run)
{
    run.system_prompt = translationprompt::online(trans_prompt, ComboBox_3->currentText(), _shuyucontent);
    if (CheckBox_6->isChecked()) {
        QStringList texts;
        texts.reserve(zimudata.size());
        for (const srtrow::srt_row &r : std::as_const(zimudata))
            texts.append(r.text);
        translationstart::send_full_text(run, std::move(texts), ComboBox_3->currentText(), _shuyucontent);
    }
    batch_size = CompactSpinBox_5->value();
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch_size);
    translationstart::set_online(run, batch_size, ComboBox_5->currentText(), deepseekapi, llm_stream,
                                 ComboBox_3->currentText());
    _start_job(run);
}

void SubtitleTable::_run_llama_model(TranslationStep::Run &run)
{
    // Only the rows collected for this run: with "跳过已翻译" ticked the translated rows in
    // between keep their translations.
    run.system_prompt = translationprompt::local(trans_prompt, ComboBox_3->currentText(), _shuyucontent);
    // Rows arrive one by one: their saves show no notice.
    llm_stream = true;
    _start_job(run);
}

void SubtitleTable::_start_job(TranslationStep::Run &run)
{
    if (stepbinding::start_translation(*translation, run))
        _hide_fanyibutton();
}

void SubtitleTable::_abandon_job()
{
    if (!translation || !translation->running())
        return;
    // Its end gives the stop button back.
    const QScopedValueRollback quiet(m_abandoning, true);
    translation->abandon();
}

void SubtitleTable::_show_progress(double percent)
{
    if (loadtext)
        loadtext->showText(TranslationJob::progress_text(percent));
}

void SubtitleTable::_trans_row_item(int row, const QString &translation_text)
{
    if (row >= _SubTableWidget->rowCount())
        return;
    if (row < zimudata.size())
        zimudata[row].translation = translation_text;
    // A new cell reports itself through upedit_bus, which saves (at most once per interval).
    _SubTableWidget->setItem(row, 3, new QTableWidgetItem(translation_text));
    _select_table_row(row);
}

void SubtitleTable::_trans_row_batch(int, const QList<TranslationJob::Answer> &answers)
{
    if (_SubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    answergrid::show_row(*_SubTableWidget, answergrid::lay_translations(*_SubTableWidget, 3, zimudata, answers), 3);
    up_subcachepath();
}

void SubtitleTable::_trans_error_occurred(const QString &err_msg)
{
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void SubtitleTable::_trans_finished_all()
{
    trans_state = true;
    _show_fanyibutton();
    Toast(QStringLiteral("所有字幕翻译完毕！"));
    up_subcachepath();
    item.insert(db_taskfields::status, 1);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
}

void SubtitleTable::on_stop_translate()
{
    translation->stop();
}

void SubtitleTable::_trans_finished_stop()
{
    _show_fanyibutton();
    if (!m_abandoning)
        Toast(QStringLiteral("已停止翻译"));
}
