#pragma once

#include "component/veskbase.h"
#include "formats/srtrow.h"
#include "server/steps/translationstep.h"
#include "utils/subtitle/subtitlefiles.h"

#include "ui_subtitletable_ui.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

class EmptyView;
class LoadtextWidget;
class QShortcut;
class QTimer;
class SubtitleSaveStep;
class SubTableWidget;
class GridSearch;
class TableSearchBar;
namespace kit {
class RoundMenu;
}

// The subtitle translation editor: the subtitles of one draft in the grid, translated by the
// online language-model service (in batches or streamed) or by the local model server row by
// row, saved to the draft's bilingual working file after every change, exported on request.
//
// Built in two stages: the constructor builds the form and the state, `_start_init` (called by
// the subclass of a subtitle page first thing) creates the grid, the bar, the menus and the
// workers' slots and makes every connection. The slots are hooks a subclass may override.
// Its parts, by job: loading (subtitletable_load.cpp), translation runs
// (subtitletable_translate.cpp), export and autosave (subtitletable_export.cpp), bulk edits
// (subtitletable_edit.cpp), search and replace (subtitletable_search.cpp).
class SubtitleTable : public VeskBaseQiwdget, public Ui_SubtitleTableForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleTable)
public:
    SubtitleTable(QWidget *parent, const QVariantMap &item,
                  const QString &objname = QStringLiteral("SubtitleEditView"));
    ~SubtitleTable() override;

    // Set-up and record.
    void _start_init();
    virtual void init_subitem(const QVariantMap &item);
    virtual void _hide_fanyibutton();
    virtual void _show_fanyibutton();
    virtual void on_checkbox2_toggled(bool checked);
    // Glossary hook: a subclass that offers glossaries fills ComboBox_6, connects it here and
    // sets _shuyucontent.
    virtual void on_shuyuku_changed(int index);

    // Loading.
    // Reads the file off the user-interface thread; the grid is filled once it is read.
    virtual void init_data();
    // A finished read: the rows into the grid, or the failure said.
    void _show_loaded(const subtitlefiles::LoadResult &loaded);
    void _select_table_row(int row = 0);
    void _clear_tables();
    virtual void _clear_fuction();

    // Translation runs.
    virtual void on_saveprompt();
    virtual void on_start_translate();
    void _run_deepseek_post(TranslationStep::Run &run);
    void _run_llama_model(TranslationStep::Run &run);
    virtual void _trans_row_item(int row, const QString &translation);
    virtual void _trans_row_batch(int index, const QList<TranslationJob::Answer> &answers);
    virtual void _trans_error_occurred(const QString &err_msg);
    virtual void _trans_finished_all();
    virtual void on_stop_translate();
    virtual void _trans_finished_stop();

    // Export and autosave.
    virtual void _save_subtitle_file(const QString &fmt);
    // True when the file was written.
    bool _save_to_srtfile(const QString &file_path, const QString &fmt, const QString &style, bool jingmo = false);
    virtual void up_subcachepath();

    // Bulk edits.
    virtual void on_clear_translate();
    void _clear_translate();
    virtual void _on_clear_fuhao(const QString &name = QStringLiteral("all"));

    // The grid's search and replace, made with the grid.
    GridSearch *search = nullptr;

    QVariantMap item;
    QString vid;
    QString file_path;  // empty: none
    bool srt_state = false;
    QString srt_filepath;  // empty: none
    // The working copy's row list beside it: the SRT cannot tell a translation's lines from the
    // source's, so the rows read back from here (empty when there is no working copy).
    QString rows_filepath() const;
    bool trans_state = false;
    bool run_thread = false;
    QList<srtrow::srt_row> zimudata;
    // The rows as the last read of the source file gave them; empty when the rows came from the
    // working copy, whose reading no target language changes.
    QList<srtrow::srt_row> rows_as_read;
    QString quanwen;
    int zimuCount = 0;
    QString _shuyucontent;
    LoadtextWidget *loadtext = nullptr;
    ::EmptyView *EmptyView = nullptr;
    int batch_size = 0;
    QString deepseekapi;
    QString trans_prompt;
    bool llm_stream = true;
    // The translation run's life: its workers, the rows it owes, its end.
    TranslationStep *translation = nullptr;
    SubTableWidget *_SubTableWidget = nullptr;
    TableSearchBar *search_bar = nullptr;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;
    kit::RoundMenu *export_menu = nullptr;
    kit::RoundMenu *fuhao_menu = nullptr;

signals:
    void CaptionLabelBus(const QString &file_path);
    void upsrt_count(const QString &vid, int count);

protected:
    // Every edit and result is saved through it to srt_filepath, coalesced and off this thread.
    SubtitleSaveStep *save_step = nullptr;

private:
    // The row list and full text as the grid holds them now.
    void _rebuild_rows_from_grid();
    // Rebuilds the rows from the grid and writes them; shows only the empty-grid notice.
    subtitlefiles::ExportResult _write_grid(const QString &path, const QString &fmt, const QString &style);
    // The silent save's notice: success unless streamed, the failure always.
    void _on_autosaved(const subtitlefiles::ExportResult &saved);
    // Row deletion and splitting move rows under results that arrive by row number.
    void _lock_row_actions(bool locked);
    void _init_translation_step();
    void _start_job(TranslationStep::Run &run);
    // Stops the run and lets nothing more of it reach the editor.
    void _abandon_job();
    void _show_progress(double percent);
    // The run ends because the editor moves to another record: its end is not announced.
    bool m_abandoning = false;

};
