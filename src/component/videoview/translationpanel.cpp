// The video workbench's translation step: its controls and settings, and the grid's side of the
// run (online or local language model).
#include "component/videoview/translationpanel.h"

#include "bus/signalbus.h"
#include "bus/videosbus.h"
#include "component/steps/answergrid.h"
#include "component/steps/llmchoice.h"
#include "component/steps/redubnotice.h"
#include "component/steps/stepbinding.h"
#include "component/steps/translationstart.h"
#include "component/tables/dubtablewidget.h"
#include "component/videoview/videoviewform.h"
#include "config/devlog.h"
#include "server/steps/translationprompt.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/records/listrow.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/subtitle/videoviewrows.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

// A cell that was never given an item reads as empty text, so callers need no null check of their
// own.
QString cell_text(const QTableWidget &table, int row, int column)
{
    const QTableWidgetItem *cell = table.item(row, column);
    return cell ? cell->text() : QString();
}

// A key that llmconfig lacks gives empty text.
QString llm_default(const char *key) { return appglobal.llmconfig.value(QString::fromLatin1(key)).toString(); }

}  // namespace

TranslationPanel::TranslationPanel(QObject *parent, Ui_VideoViewForm &form_, const Page &page_)
    : QObject(parent), form(form_), page(page_)
{
}

// The step is a child of the panel, but left to QObject's own clean-up it would go only after the
// panel's members are destroyed. Before _init_trans_controls has run the pointer is null, and the
// delete does nothing.
TranslationPanel::~TranslationPanel() { delete translation; }

// Glossary id 7 is stored as -7; an id of 0 or below is stored as 0, the choice of no glossary.
qint64 TranslationPanel::glossary_choice(qint64 glossary_id) { return glossary_id > 0 ? -glossary_id : 0; }

// Takes either form of the stored value. With three entries, 2 gives position 2 and 5 falls back
// to 0, while -7 gives the position of the entry whose id is 7.
int TranslationPanel::glossary_position(qint64 stored)
{
    const qsizetype entries = appglobal.shuyukulist.size();
    if (stored >= 0)
        return stored < entries ? int(stored) : 0;
    for (qsizetype i = 0; i < entries; ++i) {
        if (records::listrow::id(appglobal.shuyukulist[i].toMap()) == -stored)
            return int(i);
    }
    return 0;
}

void TranslationPanel::_init_trans_controls()
{
    page.zimuCount = 0;
    _shuyucontent.clear();
    // The streaming choice is read again when an online run starts; this is only its opening
    // value.
    page.llm_stream = form.CheckBox_5->isChecked();

    form.ComboBox_9->clear();
    form.ComboBox_9->addItems(page.langTitleList);
    // Each stored choice is restored before its handler is connected, so opening stores nothing.
    form.ComboBox_9->setCurrentIndex(int(db_taskfields::position(page.item, db_taskfields::videos::target_language)));
    // This handler leaves page.item alone; on_start_translate puts the chosen language there.
    connect(form.ComboBox_9, &kit::ComboBox::currentIndexChanged, this, [this](int index) {
        emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::target_language, index);
    });

    // The draft keeps its vendor: a reopened draft translates where it did before.
    llmchoice::bind(this, *form.ComboBox_10, *form.ComboBox_11,
                    db_taskfields::position(page.item, db_taskfields::videos::llm_vendor), [this](int vendor) {
                        emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::llm_vendor, vendor);
                        // The page's own copy of the record is changed along with the stored one,
                        // so later reads of page.item see the new vendor.
                        page.item.insert(db_taskfields::videos::llm_vendor, vendor);
                    });

    // A stored prompt wins over the one in llmconfig. Runs read this member when they start.
    trans_prompt = storedText(settingkeys::trans_prompt).value_or(llm_default(settingkeys::trans_prompt));

    // The glossary is remembered by its id (positions move when glossaries are added or
    // deleted); older records hold a position.
    form.ComboBox_12->clear();
    // Filled in the same loop as the combo box, because on_shuyuku_changed looks up the id by the
    // box's position; the two must keep the same length and order.
    m_glossary_ids.clear();
    for (const QVariant &entry : std::as_const(appglobal.shuyukulist)) {
        const QVariantMap glossary = entry.toMap();
        form.ComboBox_12->addItem(records::listrow::title(glossary), QVariant(records::listrow::content(glossary)));
        m_glossary_ids.append(records::listrow::id(glossary));
    }
    form.ComboBox_12->setCurrentIndex(
        glossary_position(db_taskfields::position(page.item, db_taskfields::videos::glossary)));
    // The handler is not connected yet, so the restored choice's content has to be fetched by
    // hand.
    _shuyucontent = form.ComboBox_12->currentData().toString();
    connect(form.ComboBox_12, &kit::ComboBox::currentIndexChanged, this, &TranslationPanel::on_shuyuku_changed);

    connect(form.PushButton_16, &QAbstractButton::clicked, this, &TranslationPanel::on_clear_translate);
    form.PrimaryPushButton_2->setIcon(kit::FluentIcon::SYNC);
    connect(form.PrimaryPushButton_2, &QAbstractButton::clicked, this, &TranslationPanel::on_start_translate);
    // The stop button takes the start button's place only while a run is under way; see
    // _hide_fanyibutton and _show_fanyibutton.
    form.PushButton_17->hide();
    form.PushButton_17->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(form.PushButton_17, &QAbstractButton::clicked, this, &TranslationPanel::on_stop_translate);
    connect(form.PushButton_15, &QAbstractButton::clicked, this, &TranslationPanel::on_saveprompt);
    _init_translation_step();
}

// Results come back either as single rows or as batches, and each kind has its own handler. The
// overlay is checked for null in the progress callbacks because it is not made until a run first
// needs it.
void TranslationPanel::_init_translation_step()
{
    translation = new TranslationStep(this);
    connect(translation, &TranslationStep::row_translated, this, &TranslationPanel::_trans_row_item);
    connect(translation, &TranslationStep::batch_translated, this, &TranslationPanel::_trans_row_batch);
    stepbinding::bind_progress(*translation, this, [this](double percent) { _show_trans_progress(percent); },
                               [this](const QString &text) {
                                   if (page.loadtext)
                                       page.loadtext->showText(text);
                               });
    // The three endings are finished, stopped and failed. Each handler calls _show_fanyibutton; an
    // ending that skipped it would leave the step's controls disabled.
    stepbinding::bind(*translation, this, *form.PushButton_17, QStringLiteral("停止翻译"),
                      {[this] { _trans_finished_all(); }, [this] { _trans_finished_stop(); },
                       [this](const QString &message) { _trans_error_occurred(message); }});
}

void TranslationPanel::on_shuyuku_changed(int)
{
    _shuyucontent = form.ComboBox_12->currentData().toString();
    dev_log(QStringLiteral("选中的术语库：") + _shuyucontent);
    const int position = form.ComboBox_12->currentIndex();
    // Position 0 stands for no glossary and -1 for an empty box; both give id 0, which is stored
    // as 0. Position 2 holding id 7 is stored as -7.
    const qint64 id = position > 0 && position < m_glossary_ids.size() ? m_glossary_ids[position] : 0;
    emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::glossary, glossary_choice(id));
}

void TranslationPanel::on_saveprompt()
{
    // The entered text is trimmed before it goes back to edit_prompt, so blank space around the
    // prompt is dropped.
    translationstart::edit_prompt(trans_prompt, [](const QString &entered) {
        const QString text = entered.trimmed();
        dev_log(QStringLiteral("提示词：") + text);
        return text;
    });
}

// Builds a run from the controls and the table, then hands it to the online or the local path. The
// controls are not locked until the job has really started, so an early return leaves them usable.
void TranslationPanel::on_start_translate()
{
    if (page.run_thread || translation->running())
        return;
    const int target = form.ComboBox_9->currentIndex();
    // Refuses both the list's first entry (0) and no selection (-1).
    if (target < 1) {
        form.ComboBox_9->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    page.item.insert(db_taskfields::videos::target_language, target);
    const bool skip = form.CheckBox_4->isChecked();
    const int rows = page.table->rowCount();
    // The first vendor entry is the online one; any other position runs the local model.
    const bool online = form.ComboBox_10->currentIndex() == 0;
    std::optional<TranslationStep::Run> run = translationstart::begin(
        *translation, {rows, online, skip, page.transfile_state, [this] { _clear_translate(); }}, page.deepseekapi);
    // Without a run, page.quanwen and page.zimuCount keep their earlier values.
    if (!run)
        return;
    QStringList sources;
    page.quanwen.clear();
    // Reading a row also records it: quanwen and sources gather just the rows collect_rows asks
    // for, in that order. quanwen gets no separator, so "Hello" and "World" become "HelloWorld".
    const auto source = [&](int r) {
        const QString text = cell_text(*page.table, r, 0);
        page.quanwen += text;
        sources.append(text);
        return text;
    };
    // A row counts as translated when its cell in column 1 is not empty.
    if (!translationstart::collect_rows(*run, skip, source,
                                        [this](int r) { return !cell_text(*page.table, r, 1).isEmpty(); }))
        return;
    // Progress counts the rows that travel, not those passed over.
    page.zimuCount = int(run->rows.size());
    if (online) {
        // The full text has to join the run before _run_deepseek_post, which starts the job. The
        // sources are moved out here and must not be used afterwards.
        if (form.CheckBox_6->isChecked())
            translationstart::send_full_text(*run, std::move(sources), form.ComboBox_9->currentText(), _shuyucontent);
        _run_deepseek_post(*run);
    } else {
        _run_llama_model(*run);
    }
}

void TranslationPanel::_run_deepseek_post(TranslationStep::Run &run)
{
    // Prompt, language, glossary, streaming and batch size are taken from the controls at this
    // moment.
    run.system_prompt = translationprompt::online(trans_prompt, form.ComboBox_9->currentText(), _shuyucontent, nullptr,
                                                  QStringLiteral("原文"));
    page.llm_stream = form.CheckBox_5->isChecked();
    page.batch_size = form.CompactSpinBox_5->value();
    page.transfile_state = true;
    translationstart::set_online(run, page.batch_size, form.ComboBox_11->currentText(), page.deepseekapi,
                                 page.llm_stream, form.ComboBox_9->currentText());
    _start_trans_job(run);
}

void TranslationPanel::_run_llama_model(TranslationStep::Run &run)
{
    // The rows of this job only: the local client translates every row it is given, so the
    // translated rows in between keep their translations.
    run.system_prompt = translationprompt::local(trans_prompt, form.ComboBox_9->currentText(), _shuyucontent);
    // The local run streams whatever CheckBox_5 says; the next online run reads the box again.
    page.llm_stream = true;
    page.transfile_state = true;
    _start_trans_job(run);
}

void TranslationPanel::_start_trans_job(TranslationStep::Run &run)
{
    // The busy view appears only if the job started, since nothing would come back later to take
    // it down.
    if (stepbinding::start_translation(*translation, run))
        _hide_fanyibutton();
}

void TranslationPanel::_show_trans_progress(double percent)
{
    if (page.loadtext)
        page.loadtext->showText(TranslationJob::progress_text(percent));
}

void TranslationPanel::_trans_row_batch(int, const QList<TranslationJob::Answer> &answers)
{
    // Answers can arrive after the table was emptied; they are then dropped.
    if (page.table->rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    // lay_translations fills this list while placing the answers, so the notice can only follow
    // it. The signal goes last, when table and list are both up to date for the page to write.
    QList<int> undubbed;
    answergrid::show_row(*page.table,
                         answergrid::lay_translations(*page.table, 1, page.srt_data_list, answers, &undubbed), 3);
    redubnotice::show(page.table, undubbed);
    emit translations_changed();
}

void TranslationPanel::_trans_row_item(int row, const QString &translation_text)
{
    // A late answer for a row that no longer exists is dropped.
    if (row >= page.table->rowCount())
        return;
    // The table takes ownership of the new item and deletes the one it replaces. Only the cell is
    // written here, not srt_data_list, and translations_changed waits until the run finishes.
    page.table->setItem(row, 1, new QTableWidgetItem(translation_text));
    emit row_translated(row);
}

void TranslationPanel::_trans_error_occurred(const QString &err_msg)
{
    // The idle view returns first, so the message appears over a page that is usable again.
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void TranslationPanel::_trans_finished_all()
{
    _show_fanyibutton();
    emit translations_changed();
    // Only a finished run points srt_filepath at the translated file, and only after the signal on
    // which the page writes it. A stopped or failed run leaves the path as it was.
    page.srt_filepath = page.trans_subtitle_file;
}

void TranslationPanel::_trans_finished_stop()
{
    _show_fanyibutton();
    Toast(QStringLiteral("已停止翻译"));
}

void TranslationPanel::on_stop_translate()
{
    // The controls are not restored here; that happens in _trans_finished_stop, once the step
    // reports its end.
    translation->stop();
}

void TranslationPanel::_hide_fanyibutton()
{
    emit run_started();
    form.PrimaryPushButton_2->hide();
    form.PushButton_17->show();
    // _show_fanyibutton must enable the same four frames again, so change both lists together.
    for (QFrame *row : {form.frame_8, form.frame_9, form.frame_5, form.frame_6})
        row->setEnabled(false);
    // Made once and then reused. The pointer is the page's own, so an overlay the proofreading
    // already made is taken over, and one made here is seen there.
    if (!page.loadtext)
        page.loadtext = new LoadtextWidget(form.CardWidget_tables, 0.4, 0.6);
    page.loadtext->showText(QStringLiteral("正在翻译"));
}

void TranslationPanel::_show_fanyibutton()
{
    // Sent for stopped and failed runs too, so the taskbar does not stay at a partial value.
    emit signalBus.taskbarProgress(100);
    emit run_ended();
    form.PushButton_17->hide();
    form.PrimaryPushButton_2->show();
    for (QFrame *row : {form.frame_8, form.frame_9, form.frame_5, form.frame_6})
        row->setEnabled(true);
    if (page.loadtext)
        page.loadtext->hide();
}

void TranslationPanel::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    // _clear_translate shows its own message for an empty table; the success message must not
    // follow it.
    const bool had_rows = page.table->rowCount() > 0;
    _clear_translate();
    if (had_rows)
        Toast(QStringLiteral("已成功清空所有译文"));
}

// Serves the clear button after its question, and is also handed to translationstart::begin as the
// way to empty the table before a run.
void TranslationPanel::_clear_translate()
{
    const int rows = page.table->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格没有内容可清空"));
        return;
    }
    QList<int> undubbed;
    {
        // Keeps the table from announcing each emptied cell as a change. The block ends with the
        // loop, before the notice is shown.
        const QSignalBlocker quiet(page.table);
        for (int r = 0; r < rows; ++r) {
            // The table may have more rows than the list. A row whose translation is missing or
            // already empty is passed over, so undub is not called for it and it is not reported.
            if (r < page.srt_data_list.size() && !page.srt_data_list[r].translation.value_or(QString()).isEmpty()) {
                page.srt_data_list[r].translation = QString();
                if (videoviewrows::undub(page.srt_data_list[r]))
                    undubbed.append(r);
            }
            // An existing item is reused, which keeps its other properties; a row without one gets
            // an empty item.
            if (QTableWidgetItem *cell = page.table->item(r, 1))
                cell->setText(QString());
            else
                page.table->setItem(r, 1, new QTableWidgetItem());
        }
    }
    redubnotice::show(page.table, undubbed);
    // The rows stay as the user left them, with empty translations, in the working file too: a
    // reopening must not bring the translations back.
    emit translations_changed();
}
