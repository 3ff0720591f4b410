#pragma once

#include "server/steps/translationstep.h"

#include "ui_translationpanel.h"

#include <QList>
#include <QString>
#include <QWidget>

class QBoxLayout;
class TranslationRows;

// The translation step of a subtitle page: target language, model, glossary and prompt, and the
// run over the page's rows (online service in batches or streamed, or the local model row by
// row) with its start, stop, clearing and progress. The page implements TranslationRows for its
// rows and follows the signals for its busy view and its record; it places the panel in its form.
class TranslationPanel final : public QWidget, public Ui_TranslationPanelForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranslationPanel)
public:
    struct Options {
        QString start_text = QStringLiteral("开始翻译");
        QString glossary_label = QStringLiteral("术语库:");
        // How the online prompt's example names the source column.
        QString example_text = QStringLiteral("原文，保持不变");
        // The batch size of an online run becomes the next default.
        bool remember_batch_size = false;
        // Choices and glossary on one row, for a page as wide as the window.
        bool wide = false;
        // The glossary row above the choices, as the workbench's card has them.
        bool terms_first = false;
    };

    explicit TranslationPanel(QWidget *parent = nullptr);
    // A run still under way is stopped and waited for while the panel and its page are whole.
    ~TranslationPanel() override;

    // Once, before any other call: the rows, the prompt, key and batch size, the run and the
    // controls' connections. The glossary choice stays hidden until offer_glossaries.
    void bind(TranslationRows &rows, const Options &options);
    // Once: the vendors and models, `stored` (a position) chosen; a vendor picked is signalled.
    void restore_vendor(qint64 stored);
    // The target language list filled with `titles`, `stored` chosen; a change is signalled.
    void restore_target(const QStringList &titles, qint64 stored);
    // Shows the glossary choice filled from the glossaries, `stored` chosen (a record's value:
    // a negated id, or a position as older records hold it); a change is signalled.
    void offer_glossaries(qint64 stored);
    // A page's own controls sharing the panel's rows (after bind): `widget` goes first on the
    // run row, before the run's options; last on the choices row, after its spacer.
    void lead_run_row(QWidget *widget);
    void end_choices_row(QWidget *widget);
    // Last on the glossary row (the choices row when the two are one).
    void end_terms_row(QWidget *widget);
    // A page's own row of controls among the panel's rows, at `index`.
    void insert_row(int index, QWidget *row);
    // The clear button stands in a page's row instead of before the run's options.
    void lend_clear_button(QBoxLayout &row, int index);

    int target_language() const;
    // The chosen glossary's content and the custom prompt, as the next run sends them.
    const QString &glossary() const { return _shuyucontent; }
    const QString &prompt() const { return trans_prompt; }
    // The rows stream one by one (a local run, or "实时翻译"): their saves show no notice.
    bool streaming() const { return m_stream; }
    int batch_size() const { return CompactSpinBox_5->value(); }
    // A run is under way, from its start to its end.
    bool running() const;
    TranslationStep *step() const { return translation; }

    void on_saveprompt();
    void on_start_translate();
    void on_stop_translate();
    // Asks, then empties every translation.
    void on_clear_translate();
    // Empties every translation without asking; says so when there are no rows.
    void _clear_translate();
    // A run's failure: the idle view and the message.
    void _trans_error_occurred(const QString &err_msg);
    // Stops the run and lets nothing more of it reach the page: its end is not announced.
    void abandon();

signals:
    // A run started: the page shows its busy view.
    void run_started();
    // The run ended, however: the page shows its idle view.
    void run_ended();
    // The busy view's text.
    void progress_text(const QString &text);
    // Every row was translated.
    void translated_all();
    // The translations were emptied.
    void translations_cleared();
    void target_language_changed(int index);
    void vendor_changed(int vendor);
    // `stored` is the record's value for the choice at `position`.
    void glossary_changed(int position, qint64 stored);

private:
    void _init_translation_step();
    void _run_deepseek_post(TranslationStep::Run &run);
    void _run_llama_model(TranslationStep::Run &run);
    void _start_job(TranslationStep::Run &run);
    void _hide_fanyibutton();
    void _show_fanyibutton();
    void _trans_finished_all();
    void _trans_finished_stop();
    void on_shuyuku_changed(int index);
    void _set_locked(bool locked);
    // A glossary's id is stored negated, so that it is never read as the position that older
    // records hold (0 and up; 0 is "无").
    static qint64 glossary_choice(qint64 glossary_id);
    // The glossary entry a stored choice names; "无" for an id or a position no longer listed.
    static int glossary_position(qint64 stored);

    TranslationRows *m_rows = nullptr;
    Options m_options;
    // The run's life: its workers, the rows owed, its one end.
    TranslationStep *translation = nullptr;
    QString _shuyucontent;
    QString trans_prompt;
    QString deepseekapi;
    bool m_stream = true;
    QList<qint64> m_glossary_ids;
    bool m_abandoning = false;
};
