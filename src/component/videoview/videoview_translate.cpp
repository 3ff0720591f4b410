// VideoView: the translation step's controls and settings, and the grid's side of the
// translation step (online or local language model).
#include "component/videoview/videoview.h"

#include "bus/signalbus.h"
#include "bus/videosbus.h"
#include "component/steps/answergrid.h"
#include "component/steps/redubnotice.h"
#include "component/steps/stepbinding.h"
#include "component/steps/translationstart.h"
#include "component/tables/dubtablewidget.h"
#include "server/steps/translationprompt.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"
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

// Sets up the translation controls and carries a translation run through the table.
// _init_trans_controls restores the stored choices and creates the step; on_start_translate
// collects the rows and hands them to the online or the local path, which meet again in
// _start_trans_job. Answers arrive by signals: _trans_row_item shows a single row,
// _trans_row_batch also updates srt_data_list and requests the save. Finish, stop and error all
// pass through _show_fanyibutton, which undoes the busy view that _hide_fanyibutton raised. A cell
// without an item reads as empty text throughout.
QString cell_text(const QTableWidget &table, int row, int column)
{
    const QTableWidgetItem *cell = table.item(row, column);
    return cell ? cell->text() : QString();
}

QVariantList llm_vendors() { return appglobal.llmconfig.value(QStringLiteral("models")).toList(); }

QString llm_default(const char *key) { return appglobal.llmconfig.value(QString::fromLatin1(key)).toString(); }

}  // namespace

// Ids are stored negated to tell them from the positions of older records: id 7 becomes -7. Zero
// or a negative id becomes 0, which reads back as the first entry.
qint64 VideoView::glossary_choice(qint64 glossary_id) { return glossary_id > 0 ? -glossary_id : 0; }

// Turns a stored value into an index of the glossary list. With 5 entries, 3 is taken as position
// 3 and 9 falls back to 0; -7 is searched as id 7 and gives 0 when that glossary is gone. The
// result serves as an index of ComboBox_12 because the box is filled from the same list in the
// same order.
int VideoView::glossary_position(qint64 stored)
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

void VideoView::_init_trans_controls()
{
    zimuCount = 0;
    _shuyucontent.clear();
    llm_stream = CheckBox_5->isChecked();

    ComboBox_9->clear();
    ComboBox_9->addItems(langTitleList);
    // Each stored choice is restored before its handler is connected, so opening stores nothing.
    ComboBox_9->setCurrentIndex(int(db_taskfields::position(item, db_taskfields::videos::target_language)));
    connect(ComboBox_9, &kit::ComboBox::currentIndexChanged, this, [this](int index) {
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::target_language, index);
    });

    // Model lists are kept by vendor name, so of two vendors with the same name the later one's
    // list counts. Without vendors the current text is empty, the lookup yields an empty list and
    // ComboBox_11 stays empty.
    QHash<QString, QStringList> models_of;
    ComboBox_10->clear();
    for (const QVariant &entry : llm_vendors()) {
        const QVariantMap vendor = entry.toMap();
        const QString name = vendor.value(QStringLiteral("name")).toString();
        ComboBox_10->addItem(name);
        models_of.insert(name, vendor.value(QStringLiteral("models")).toStringList());
    }
    ComboBox_10->setCurrentIndex(0);

    trans_prompt = storedText(settingkeys::trans_prompt).value_or(llm_default(settingkeys::trans_prompt));
    correct_prompt = storedText(settingkeys::correct_prompt).value_or(llm_default(settingkeys::correct_prompt));
    llm_model = int(settingInt(settingkeys::llm_model));

    ComboBox_11->clear();
    ComboBox_11->addItems(models_of.value(ComboBox_10->currentText()));
    // The model list may have changed since the index was stored. An index of 4 with 3 models is
    // passed over and the box keeps its own selection. The handler is connected afterwards, so
    // this restore does not write the setting.
    if (llm_model >= 0 && llm_model < ComboBox_11->count())
        ComboBox_11->setCurrentIndex(llm_model);
    connect(ComboBox_11, &kit::ComboBox::currentIndexChanged, this, &VideoView::on_llmmodel_changed);

    // The glossary is remembered by its id (positions move when glossaries are added or
    // deleted); older records hold a position.
    ComboBox_12->clear();
    // m_glossary_ids runs parallel to the box: entry i is the id of item i. Both are emptied and
    // filled together, or on_shuyuku_changed would store the wrong glossary.
    m_glossary_ids.clear();
    for (const QVariant &entry : std::as_const(appglobal.shuyukulist)) {
        const QVariantMap glossary = entry.toMap();
        ComboBox_12->addItem(records::listrow::title(glossary), QVariant(records::listrow::content(glossary)));
        m_glossary_ids.append(records::listrow::id(glossary));
    }
    ComboBox_12->setCurrentIndex(glossary_position(db_taskfields::position(item, db_taskfields::videos::glossary)));
    _shuyucontent = ComboBox_12->currentData().toString();
    connect(ComboBox_12, &kit::ComboBox::currentIndexChanged, this, &VideoView::on_shuyuku_changed);

    connect(PushButton_16, &QAbstractButton::clicked, this, &VideoView::on_clear_translate);
    PrimaryPushButton_2->setIcon(kit::FluentIcon::SYNC);
    connect(PrimaryPushButton_2, &QAbstractButton::clicked, this, &VideoView::on_start_translate);
    PushButton_17->hide();
    PushButton_17->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(PushButton_17, &QAbstractButton::clicked, this, &VideoView::on_stop_translate);
    connect(PushButton_15, &QAbstractButton::clicked, this, &VideoView::on_saveprompt);
    _init_translation_step();
}

void VideoView::_init_translation_step()
{
    translation = new TranslationStep(this);
    connect(translation, &TranslationStep::row_translated, this, &VideoView::_trans_row_item);
    connect(translation, &TranslationStep::batch_translated, this, &VideoView::_trans_row_batch);
    // Both progress callbacks test loadtext when they are called, as the overlay is not created
    // until the first run starts.
    stepbinding::bind_progress(*translation, this, [this](double percent) { _show_trans_progress(percent); },
                               [this](const QString &text) {
                                   if (loadtext)
                                       loadtext->showText(text);
                               });
    stepbinding::bind(*translation, this, *PushButton_17, QStringLiteral("停止翻译"),
                      {[this] { _trans_finished_all(); }, [this] { _trans_finished_stop(); },
                       [this](const QString &message) { _trans_error_occurred(message); }});
}

void VideoView::on_shuyuku_changed(int)
{
    _shuyucontent = ComboBox_12->currentData().toString();
    dev_log(QStringLiteral("选中的术语库：") + _shuyucontent);
    const int position = ComboBox_12->currentIndex();
    // The first entry is stored as 0, not by its id, and so is an index outside the list, such as
    // -1 when nothing is selected.
    const qint64 id = position > 0 && position < m_glossary_ids.size() ? m_glossary_ids[position] : 0;
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::glossary, glossary_choice(id));
}

void VideoView::on_llmmodel_changed(int index)
{
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::llm_model), index);
}

void VideoView::on_saveprompt()
{
    translationstart::edit_prompt(trans_prompt, [](const QString &entered) {
        const QString text = entered.trimmed();
        dev_log(QStringLiteral("提示词：") + text);
        return text;
    });
}

void VideoView::on_start_translate()
{
    // run_thread covers the page's other jobs, such as a transcription; the step's own state
    // covers a translation still under way.
    if (run_thread || translation->running())
        return;
    const int target = ComboBox_9->currentIndex();
    // Index 0 does not count as a language, and -1 means nothing is selected. The list is opened
    // so that the user can choose at once.
    if (target < 1) {
        ComboBox_9->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    item.insert(db_taskfields::videos::target_language, target);
    const bool skip = CheckBox_4->isChecked();
    const int rows = _DubSubTableWidget->rowCount();
    const bool online = ComboBox_10->currentIndex() == 0;
    // The clearing is passed as a callback and not done here. When no run comes back, the method
    // ends with quanwen and the view untouched.
    std::optional<TranslationStep::Run> run = translationstart::begin(
        *translation, {rows, online, skip, transfile_state, [this] { _clear_translate(); }}, deepseekapi);
    if (!run)
        return;
    QStringList sources;
    quanwen.clear();
    // This does more than read: each call adds the row's text to quanwen and to sources, so a row
    // asked for twice would stand twice in both.
    const auto source = [&](int r) {
        const QString text = cell_text(*_DubSubTableWidget, r, 0);
        quanwen += text;
        sources.append(text);
        return text;
    };
    // Collecting comes before the busy view, so leaving here needs nothing undone.
    if (!translationstart::collect_rows(*run, skip, source,
                                        [this](int r) { return !cell_text(*_DubSubTableWidget, r, 1).isEmpty(); }))
        return;
    // Progress counts the rows that travel, not those passed over.
    zimuCount = int(run->rows.size());
    if (online) {
        // sources can be moved because nothing reads it afterwards; the local path does not use
        // it.
        if (CheckBox_6->isChecked())
            translationstart::send_full_text(*run, std::move(sources), ComboBox_9->currentText(), _shuyucontent);
        _run_deepseek_post(*run);
    } else {
        _run_llama_model(*run);
    }
}

void VideoView::_run_deepseek_post(TranslationStep::Run &run)
{
    run.system_prompt = translationprompt::online(trans_prompt, ComboBox_9->currentText(), _shuyucontent, nullptr,
                                                  QStringLiteral("原文"));
    // Read again at each start, since the box may have changed after the page was set up.
    llm_stream = CheckBox_5->isChecked();
    batch_size = CompactSpinBox_5->value();
    // From here _silent_save_target picks trans_subtitle_file ahead of the upload and the
    // transcription, so the saves of this run's batches go to the translation's file.
    transfile_state = true;
    translationstart::set_online(run, batch_size, ComboBox_11->currentText(), deepseekapi, llm_stream);
    _start_trans_job(run);
}

void VideoView::_run_llama_model(TranslationStep::Run &run)
{
    // The rows of this job only: the local client translates every row it is given, so the
    // translated rows in between keep their translations.
    run.system_prompt = translationprompt::local(trans_prompt, ComboBox_9->currentText(), _shuyucontent);
    // The local path streams whatever CheckBox_5 says.
    llm_stream = true;
    transfile_state = true;
    _start_trans_job(run);
}

void VideoView::_start_trans_job(TranslationStep::Run &run)
{
    // The busy view goes up only for a job that has started. It is taken down by the step's
    // outcomes, so without a running job it would stay.
    if (stepbinding::start_translation(*translation, run))
        _hide_fanyibutton();
}

void VideoView::_show_trans_progress(double percent)
{
    if (loadtext)
        loadtext->showText(TranslationJob::progress_text(percent));
}

void VideoView::_trans_row_batch(int, const QList<TranslationJob::Answer> &answers)
{
    // With the table emptied there is no row to lay an answer on, and returning here also keeps
    // the save from being requested.
    if (_DubSubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("当前表格没有内容"));
        return;
    }
    QList<int> undubbed;
    // The inner call runs first: it lays the answers into column 1 and the list and collects in
    // undubbed the rows to be dubbed again. Its result tells show_row where to go.
    answergrid::show_row(*_DubSubTableWidget,
                         answergrid::lay_translations(*_DubSubTableWidget, 1, srt_data_list, answers, &undubbed), 3);
    redubnotice::show(_DubSubTableWidget, undubbed);
    up_subcachepath();
}

// Writes the cell and nothing else; list and file follow with the up_subcachepath call of the
// batch or of the finish. The table owns the new item and deletes the one it replaces. An answer
// for a row past the end is dropped.
void VideoView::_trans_row_item(int row, const QString &translation_text)
{
    if (row >= _DubSubTableWidget->rowCount())
        return;
    _DubSubTableWidget->setItem(row, 1, new QTableWidgetItem(translation_text));
    _select_table_row(row);
}

void VideoView::_trans_error_occurred(const QString &err_msg)
{
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void VideoView::_trans_finished_all()
{
    // The view is reset first because _set_stop_view clears the row editor, while the save request
    // below makes the editor follow the current row again.
    _show_fanyibutton();
    up_subcachepath();
    srt_filepath = trans_subtitle_file;
}

void VideoView::_trans_finished_stop()
{
    // No save is needed here: batches laid before the stop have requested theirs already, and
    // their translations stay in the table.
    _show_fanyibutton();
    Toast(QStringLiteral("已停止翻译"));
}

void VideoView::on_stop_translate()
{
    // This just asks the step to stop. The buttons change back when the stop is reported, in
    // _trans_finished_stop.
    translation->stop();
}

void VideoView::_hide_fanyibutton()
{
    _set_start_view();
    PrimaryPushButton_2->hide();
    PushButton_17->show();
    for (QFrame *row : {frame_8, frame_9, frame_5, frame_6})
        row->setEnabled(false);
    // Created once and kept for later runs; the table card is its parent.
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables, 0.4, 0.6);
    loadtext->showText(QStringLiteral("正在翻译"));
}

void VideoView::_show_fanyibutton()
{
    // Sent after a stop or an error too, so 100 here means the job is over, not that it succeeded.
    emit signalBus.taskbarProgress(100);
    _set_stop_view();
    PushButton_17->hide();
    PrimaryPushButton_2->show();
    // These must be the same four rows that _hide_fanyibutton disables, or one would stay locked
    // after the run.
    for (QFrame *row : {frame_8, frame_9, frame_5, frame_6})
        row->setEnabled(true);
    if (loadtext)
        loadtext->hide();
}

void VideoView::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    // On an empty table _clear_translate shows its own message, and the success message must not
    // follow it.
    const bool had_rows = _DubSubTableWidget->rowCount() > 0;
    _clear_translate();
    if (had_rows)
        Toast(QStringLiteral("已成功清空所有译文"));
}

void VideoView::_clear_translate()
{
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格没有内容可清空"));
        return;
    }
    // Without this the table would emit a change signal for every cell emptied below. The cells
    // still repaint, as the model's own signals are not blocked.
    const QSignalBlocker quiet(_DubSubTableWidget);
    QList<int> undubbed;
    for (int r = 0; r < rows; ++r) {
        // The table may hold more rows than the list, hence the bound. A missing translation
        // counts as empty, and such a row is not undubbed: if row 1 of three has no translation,
        // only rows 0 and 2 reach undub.
        if (r < srt_data_list.size() && !srt_data_list[r].translation.value_or(QString()).isEmpty()) {
            srt_data_list[r].translation = QString();
            if (videoviewrows::undub(srt_data_list[r]))
                undubbed.append(r);
        }
        // A row that never had an item in this column gets an empty one, so that the column is
        // filled for all rows afterwards.
        if (QTableWidgetItem *cell = _DubSubTableWidget->item(r, 1))
            cell->setText(QString());
        else
            _DubSubTableWidget->setItem(r, 1, new QTableWidgetItem());
    }
    redubnotice::show(_DubSubTableWidget, undubbed);
}
