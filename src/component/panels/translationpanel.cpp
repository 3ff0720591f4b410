// The translation panel: its controls and settings, and the run over the page's rows.
#include "component/panels/translationpanel.h"

#include "bus/signalbus.h"
#include "component/panels/translationrows.h"
#include "component/steps/llmchoice.h"
#include "component/steps/stepbinding.h"
#include "component/steps/translationstart.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/steps/translationprompt.h"
#include "utils/messages/message.h"
#include "utils/records/listrow.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/fluenticon.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

// Fallback for a setting that has no stored value; bind() uses it for the prompt.
QString llm_default(const char *key) { return appglobal.llmconfig.value(QString::fromLatin1(key)).toString(); }

}  // namespace

TranslationPanel::TranslationPanel(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}

// The step goes before the panel's members do, since its callbacks use m_rows and the buttons.
// Where bind() never ran the pointer is null and the delete does nothing.
TranslationPanel::~TranslationPanel() { delete translation; }

// Id 7 becomes -7; an id of 0 or below becomes 0, the value for no glossary.
qint64 TranslationPanel::glossary_choice(qint64 glossary_id) { return glossary_id > 0 ? -glossary_id : 0; }

// The sign tells the two kinds of stored value apart. With four entries, 3 is position 3 and 4
// falls back to 0, while -7 is looked up as id 7 and gives that entry's position wherever it now
// stands.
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

void TranslationPanel::bind(TranslationRows &rows, const Options &options)
{
    // Only the address is kept, so the page's rows must outlive the panel. The step's callbacks
    // and on_start_translate use it without a null check, which is why bind() comes first.
    m_rows = &rows;
    m_options = options;
    if (options.wide) {
        // The glossary row joins the choices' row, before its spacer.
        row_terms->removeWidget(frame_9);
        row_models->insertWidget(1, frame_9);
        // removeItem only detaches the layout, so it is deleted here. The null pointer left behind
        // tells end_terms_row to use the choices row instead. frame_9 itself lives on, and
        // _set_locked still disables it.
        verticalLayout_panel->removeItem(row_terms);
        delete row_terms;
        row_terms = nullptr;
    } else if (options.terms_first) {
        // Reached only when the panel is not wide, since a wide panel has no separate glossary row
        // left to move.
        verticalLayout_panel->removeItem(row_terms);
        verticalLayout_panel->insertLayout(0, row_terms);
    }
    BodyLabel_15->setText(options.glossary_label);
    BodyLabel_15->hide();
    ComboBox_12->hide();
    PrimaryPushButton_2->setText(options.start_text);
    PrimaryPushButton_2->setIcon(kit::FluentIcon::SYNC);
    PushButton_17->hide();
    PushButton_17->setIcon(kit::FluentIcon::POWER_BUTTON);

    CompactSpinBox_5->setValue(appglobal.trans_batch_size);
    deepseekapi = settingText(settingkeys::deepseekapi);
    trans_prompt = storedText(settingkeys::trans_prompt).value_or(llm_default(settingkeys::trans_prompt));
    // toggled fires only on a change, so the starting state has to be read once by hand.
    m_stream = CheckBox_5->isChecked();
    connect(CheckBox_5, &QCheckBox::toggled, this, [this](bool checked) { m_stream = checked; });

    connect(PrimaryPushButton_2, &QAbstractButton::clicked, this, &TranslationPanel::on_start_translate);
    connect(PushButton_17, &QAbstractButton::clicked, this, &TranslationPanel::on_stop_translate);
    connect(PushButton_15, &QAbstractButton::clicked, this, &TranslationPanel::on_saveprompt);
    connect(PushButton_16, &QAbstractButton::clicked, this, &TranslationPanel::on_clear_translate);
    _init_translation_step();
}

void TranslationPanel::lead_run_row(QWidget *widget) { row_run->insertWidget(0, widget); }

void TranslationPanel::end_choices_row(QWidget *widget) { row_models->addWidget(widget); }

// row_terms is null once bind() has merged the two rows for a wide page, so this must be called
// after bind().
void TranslationPanel::end_terms_row(QWidget *widget) { (row_terms ? row_terms : row_models)->addWidget(widget); }

void TranslationPanel::insert_row(int index, QWidget *row) { verticalLayout_panel->insertWidget(index, row); }

// Only the button's place changes: the click connection made in bind() stays, so it still runs
// on_clear_translate.
void TranslationPanel::lend_clear_button(QBoxLayout &row, int index) { row.insertWidget(index, PushButton_16); }

void TranslationPanel::restore_vendor(qint64 stored)
{
    // The draft keeps its vendor: a reopened draft translates where it did before.
    llmchoice::bind(this, *ComboBox_10, *ComboBox_11, stored, [this](int vendor) { emit vendor_changed(vendor); });
}

// A stored position outside the list falls back to 0, which on_start_translate treats as no
// language chosen. With five titles, 4 is kept and 5 becomes 0. The range is checked before the
// value is narrowed to int.
void TranslationPanel::restore_target(const QStringList &titles, qint64 stored)
{
    {
        // Restoring stores nothing.
        const QSignalBlocker quiet(ComboBox_9);
        ComboBox_9->clear();
        ComboBox_9->addItems(titles);
        ComboBox_9->setCurrentIndex(stored >= 0 && stored < titles.size() ? int(stored) : 0);
    }
    // Qt::UniqueConnection keeps a second call from making the signal go out twice per change.
    connect(ComboBox_9, &kit::ComboBox::currentIndexChanged, this, &TranslationPanel::target_language_changed,
            Qt::UniqueConnection);
}

void TranslationPanel::offer_glossaries(qint64 stored)
{
    // The glossary is remembered by its id: positions move when glossaries are added or deleted.
    {
        const QSignalBlocker quiet(ComboBox_12);
        ComboBox_12->clear();
        m_glossary_ids.clear();
        for (const QVariant &entry : std::as_const(appglobal.shuyukulist)) {
            const QVariantMap glossary = entry.toMap();
            ComboBox_12->addItem(records::listrow::title(glossary), QVariant(records::listrow::content(glossary)));
            // Filled in step with the box, one id per entry, so that on_shuyuku_changed can look
            // up the id by the box's position.
            m_glossary_ids.append(records::listrow::id(glossary));
        }
        // With signals blocked this does not reach on_shuyuku_changed, so the glossary content is
        // read separately below.
        ComboBox_12->setCurrentIndex(glossary_position(stored));
    }
    // The glossary shown is the one the next translation uses.
    _shuyucontent = ComboBox_12->currentData().toString();
    BodyLabel_15->show();
    ComboBox_12->show();
    connect(ComboBox_12, &kit::ComboBox::currentIndexChanged, this, &TranslationPanel::on_shuyuku_changed,
            Qt::UniqueConnection);
}

int TranslationPanel::target_language() const { return ComboBox_9->currentIndex(); }

// Also false before bind(), when there is no step yet.
bool TranslationPanel::running() const { return translation && translation->running(); }

// Connects the step's results to the rows and its ends to this panel. Streamed rows and whole
// batches arrive by separate signals, while progress leaves as progress_text for the page to show.
void TranslationPanel::_init_translation_step()
{
    translation = new TranslationStep(this);
    connect(translation, &TranslationStep::row_translated, this,
            [this](int row, const QString &text) { m_rows->take_row_translation(row, text); });
    connect(translation, &TranslationStep::batch_translated, this,
            [this](int index, const QList<TranslationJob::Answer> &answers) {
                // The page's rows may have been emptied while the batch was under way; its answers
                // are then dropped with a notice.
                if (m_rows->translation_row_count() == 0) {
                    Toast(QStringLiteral("当前表格没有内容"));
                    return;
                }
                m_rows->take_batch_translations(index, answers);
            });
    stepbinding::bind_progress(
        *translation, this, [this](double percent) { emit progress_text(TranslationJob::progress_text(percent)); },
        [this](const QString &text) { emit progress_text(text); });
    // Exactly one handler is given for each way a run can end: finished, stopped or failed. All
    // three go through _show_fanyibutton, so the controls are unlocked in every case.
    stepbinding::bind(*translation, this, *PushButton_17, QStringLiteral("停止翻译"),
                      {[this] { _trans_finished_all(); }, [this] { _trans_finished_stop(); },
                       [this](const QString &message) { _trans_error_occurred(message); }});
}

void TranslationPanel::on_shuyuku_changed(int position)
{
    _shuyucontent = ComboBox_12->currentData().toString();
    dev_log(QStringLiteral("选中的术语库：") + _shuyucontent);
    // Position 0 and an invalid position both give id 0. With ids 0, 4 and 9 in the list, position
    // 2 finds 9 and the signal carries -9 as the value to store.
    const qint64 id = position > 0 && position < m_glossary_ids.size() ? m_glossary_ids[position] : 0;
    emit glossary_changed(position, glossary_choice(id));
}

void TranslationPanel::on_saveprompt()
{
    // The lambda hands back the entered text without leading or trailing whitespace.
    translationstart::edit_prompt(trans_prompt, [](const QString &entered) {
        const QString text = entered.trimmed();
        dev_log(QStringLiteral("提示词：") + text);
        return text;
    });
}

// Works through checks that can each end the attempt: a blocked page or a run under way, no target
// language, a refusal from begin, and no go-ahead from collect_rows. The buttons and the lock stay
// untouched until _start_job succeeds, so an early return has no view to restore.
void TranslationPanel::on_start_translate()
{
    if (m_rows->translation_blocked() || translation->running())
        return;
    // Index 0 is the entry for no choice and -1 is an empty selection.
    if (ComboBox_9->currentIndex() < 1) {
        ComboBox_9->showPopup();
        InfoToast(QStringLiteral("请选择翻译的目标语言"));
        return;
    }
    // Read once, so that begin and collect_rows work from the same setting.
    const bool skip = CheckBox_4->isChecked();
    const int rows = m_rows->translation_row_count();
    // The first vendor is the online service; every other position takes the local model.
    const bool online = ComboBox_10->currentIndex() == 0;
    // begin receives _clear_translate as a callback, so it can empty the old translations without
    // the question that on_clear_translate asks.
    std::optional<TranslationStep::Run> run = translationstart::begin(
        *translation, {rows, online, skip, m_rows->translated_before(), [this] { _clear_translate(); }}, deepseekapi);
    if (!run)
        return;
    if (!translationstart::collect_rows(*run, skip, [this](int r) { return m_rows->translation_source(r); },
                                        [this](int r) { return m_rows->row_has_translation(r); }))
        return;
    if (online)
        _run_deepseek_post(*run);
    else
        _run_llama_model(*run);
}

// Expects the run as on_start_translate prepared it, since the full-text option reads
// run.grid_texts.
void TranslationPanel::_run_deepseek_post(TranslationStep::Run &run)
{
    const QString target = ComboBox_9->currentText();
    run.system_prompt = translationprompt::online(trans_prompt, target, _shuyucontent, nullptr, m_options.example_text);
    if (CheckBox_6->isChecked())
        translationstart::send_full_text(run, run.grid_texts, target, _shuyucontent);
    const int batch = CompactSpinBox_5->value();
    if (m_options.remember_batch_size)
        RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_batch_size), batch);
    // Read again because a local run sets m_stream to true whatever the box says; without this, an
    // online run after a local one would stream even with the box unticked.
    m_stream = CheckBox_5->isChecked();
    translationstart::set_online(run, batch, ComboBox_11->currentText(), deepseekapi, m_stream, target);
    _start_job(run);
}

void TranslationPanel::_run_llama_model(TranslationStep::Run &run)
{
    // Only the rows collected for this run: with "跳过已翻译" ticked the translated rows in
    // between keep their translations.
    run.system_prompt = translationprompt::local(trans_prompt, ComboBox_9->currentText(), _shuyucontent);
    // Rows arrive one by one: their saves show no notice.
    m_stream = true;
    _start_job(run);
}

void TranslationPanel::_start_job(TranslationStep::Run &run)
{
    // The busy view appears only when the start succeeded; otherwise the panel stays idle and
    // unlocked.
    if (stepbinding::start_translation(*translation, run))
        _hide_fanyibutton();
}

void TranslationPanel::abandon()
{
    if (!running())
        return;
    // The flag holds only during the abandon call and is then restored. A stop end delivered
    // within that call still resets the buttons through _trans_finished_stop, but shows no notice.
    const QScopedValueRollback quiet(m_abandoning, true);
    translation->abandon();
}

void TranslationPanel::_set_locked(bool locked)
{
    for (QFrame *row : {frame_8, frame_9, frame_6})
        row->setEnabled(!locked);
}

void TranslationPanel::_hide_fanyibutton()
{
    PrimaryPushButton_2->hide();
    PushButton_17->show();
    _set_locked(true);
    // Sent before the first progress text, so a page that opens its busy view on this signal has
    // it ready for the text.
    emit run_started();
    emit progress_text(QStringLiteral("正在翻译"));
}

// The shared way back to idle for success, stop and failure alike, which is why the taskbar
// progress is set to 100 in each case.
void TranslationPanel::_show_fanyibutton()
{
    emit signalBus.taskbarProgress(100);
    PushButton_17->hide();
    PrimaryPushButton_2->show();
    _set_locked(false);
    emit run_ended();
}

void TranslationPanel::_trans_error_occurred(const QString &err_msg)
{
    _show_fanyibutton();
    pageMessage(err_msg, QStringLiteral("翻译异常"));
}

void TranslationPanel::_trans_finished_all()
{
    // run_ended goes out before translated_all, so the page is idle again by the time it handles
    // the completed translation.
    _show_fanyibutton();
    emit translated_all();
}

void TranslationPanel::_trans_finished_stop()
{
    _show_fanyibutton();
    if (!m_abandoning)
        Toast(QStringLiteral("已停止翻译"));
}

// Only asks the step to stop; the buttons change later, when the end reaches _trans_finished_stop.
void TranslationPanel::on_stop_translate() { translation->stop(); }

void TranslationPanel::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    // Taken before clearing, because _clear_translate shows its own notice for an empty table and
    // a success message must not follow it.
    const bool had_rows = m_rows->translation_row_count() > 0;
    _clear_translate();
    if (had_rows)
        Toast(QStringLiteral("已成功清空所有译文"));
}

void TranslationPanel::_clear_translate()
{
    if (m_rows->translation_row_count() == 0) {
        Toast(QStringLiteral("当前表格没有内容可清空"));
        return;
    }
    m_rows->clear_translations();
    // Puts back the start text given to bind(), whatever the button has shown since.
    PrimaryPushButton_2->setText(m_options.start_text);
    emit translations_cleared();
}
