#pragma once

#include "formats/srtrow.h"
#include "server/steps/translationjob.h"
#include "server/steps/translationstep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DubTableWidget;
class LoadtextWidget;
class Ui_VideoViewForm;

// The workbench's translation step: the target language, model, glossary and prompt choices,
// and the translation run over the subtitle table (online or local language model). The panel is
// handed the workbench's form and reads and writes the page's state through `Page`, which the
// workbench owns and outlives the panel with; the page's busy view, row selection and working
// file follow the panel's signals.
class TranslationPanel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranslationPanel)
public:
    // The workbench's state the step reads and writes.
    struct Page {
        QVariantMap &item;
        const QString &vid;
        const QStringList &langTitleList;
        // Made after the panel, by the table's set-up.
        DubTableWidget *const &table;
        QList<srtrow::srt_row> &srt_data_list;
        const QString &trans_subtitle_file;
        std::optional<QString> &srt_filepath;
        bool &transfile_state;
        const bool &run_thread;
        QString &quanwen;
        int &zimuCount;
        int &batch_size;
        bool &llm_stream;
        QString &deepseekapi;
        // The busy overlay over the table card, shared with the proofreading.
        LoadtextWidget *&loadtext;
    };

    TranslationPanel(QObject *parent, Ui_VideoViewForm &form, const Page &page);
    // A run still under way is stopped and waited for while the panel and the page are whole.
    ~TranslationPanel() override;

    // Fills the step's controls from the record and the settings and makes the run; once.
    void _init_trans_controls();

    void on_shuyuku_changed(int index);
    void on_saveprompt();
    void on_start_translate();
    void on_stop_translate();
    void on_clear_translate();
    // Empties every translation, in the table and in the list, without asking.
    void _clear_translate();

    void _trans_row_batch(int index, const QList<TranslationJob::Answer> &answers);
    void _trans_row_item(int row, const QString &translation_text);
    void _trans_error_occurred(const QString &err_msg);

    // The chosen glossary's content and the custom prompt, as the next run sends them.
    QString _shuyucontent;
    QString trans_prompt;
    // The run's life: its workers, the rows owed, its one end.
    TranslationStep *translation = nullptr;

signals:
    // A run started: the page shows its busy view.
    void run_started();
    // The run ended, however: the page shows its idle view.
    void run_ended();
    // A row got its translation: the page selects it.
    void row_translated(int row);
    // Translations reached or left the table: the page writes its working file.
    void translations_changed();

private:
    void _init_translation_step();
    void _run_deepseek_post(TranslationStep::Run &run);
    void _run_llama_model(TranslationStep::Run &run);
    void _start_trans_job(TranslationStep::Run &run);
    void _show_trans_progress(double percent);
    void _trans_finished_all();
    void _trans_finished_stop();
    void _hide_fanyibutton();
    void _show_fanyibutton();
    // A record's glossary choice: a glossary's id is stored negated, so that it is never read as
    // the position that older records hold (0 and up; 0 is "无").
    static qint64 glossary_choice(qint64 glossary_id);
    // The glossary entry a stored choice names; "无" for an id or a position no longer listed.
    static int glossary_position(qint64 stored);

    Ui_VideoViewForm &form;
    Page page;
    // The id of each glossary choice, in the choice's order.
    QList<qint64> m_glossary_ids;
};
