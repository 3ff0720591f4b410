#pragma once

#include "component/panels/translationrows.h"
#include "component/tables/fulltext.h"
#include "component/veskbase.h"
#include "formats/srtrow.h"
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
// translation panel (`trans_panel`, for which the editor gives its rows), saved to the draft's
// bilingual working file after every change, exported on request.
//
// Built in two stages: the constructor builds the form and the state, `_start_init` (called by
// the subclass of a subtitle page first thing) creates the grid, the bar, the menus and the
// workers' slots and makes every connection. The slots are hooks a subclass may override.
// Its parts, by job: loading (subtitletable_load.cpp), translation runs
// (subtitletable_translate.cpp), export and autosave (subtitletable_export.cpp), bulk edits
// (subtitletable_edit.cpp), search and replace (subtitletable_search.cpp).
class SubtitleTable : public VeskBaseQiwdget, protected Ui_SubtitleTableForm, private TranslationRows {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleTable)
public:
    SubtitleTable(QWidget *parent, const QVariantMap &item,
                  const QString &objname = QStringLiteral("SubtitleEditView"));
    ~SubtitleTable() override;

    // Set-up and record.
    void _start_init();
    virtual void init_subitem(const QVariantMap &item);
    // A translation run started and ended.
    virtual void _hide_fanyibutton();
    virtual void _show_fanyibutton();
    // Glossary hook: a subclass that offers glossaries has the panel show them; a choice comes
    // here with the record's value for it.
    virtual void on_shuyuku_changed(int index, qint64 stored);

    // Loading.
    // Reads the file off the user-interface thread; the grid is filled once it is read.
    virtual void init_data();
    // A finished read: the rows into the grid, or the failure said.
    void _show_loaded(const subtitlefiles::LoadResult &loaded);
    void _select_table_row(int row = 0);
    void _clear_tables();
    virtual void _clear_fuction();

    // Translation: the panel's start, and its results into the grid.
    void on_start_translate();
    virtual void _trans_row_item(int row, const QString &translation);
    virtual void _trans_row_batch(int index, const QList<TranslationJob::Answer> &answers);
    virtual void _trans_finished_all();

    // Export and autosave.
    virtual void _save_subtitle_file(const QString &fmt);
    // True when the file was written.
    bool _save_to_srtfile(const QString &file_path, const QString &fmt, const QString &style, bool jingmo = false);
    virtual void up_subcachepath();

    // Bulk edits.
    virtual void _on_clear_fuhao(const QString &name = QStringLiteral("all"));

    // The draft's files: its source, read by the target language, and its working copy, where
    // every change is saved. With `resume`, the working copy is read in place of the source and
    // the draft counts as translated before.
    void open_files(const QString &source, const QString &working_copy, bool resume);
    // The working copy's row list beside it: the SRT cannot tell a translation's lines from the
    // source's, so the rows read back from here (empty when there is no working copy).
    QString rows_filepath() const;

    // What the page and its observers read of the editor.
    const QVariantMap &record() const { return item; }
    // A translation run is under way, from the busy view to the idle one.
    bool busy() const { return run_thread; }
    // The grid's rows as last read or saved, and their source text joined.
    const QList<srtrow::srt_row> &rows() const { return zimudata; }
    const QString &full_text() const { return quanwen.text(zimudata); }
    // The rows come from the draft's working copy rather than its source.
    bool reads_working_copy() const { return srt_state; }
    bool translated_before() const override { return trans_state; }
    SubTableWidget *grid() const { return _SubTableWidget; }
    // The translation step's controls; the form's other controls are found by their object names.
    TranslationPanel *translation_panel() const { return trans_panel; }

signals:
    void CaptionLabelBus(const QString &file_path);
    void upsrt_count(const QString &vid, int count);

protected:
    QVariantMap item;
    QString vid;
    QString file_path;  // empty: none
    QString srt_filepath;  // empty: none
    bool run_thread = false;
    QList<srtrow::srt_row> zimudata;
    // Every edit and result is saved through it to srt_filepath, coalesced and off this thread.
    SubtitleSaveStep *save_step = nullptr;
    // The rows as the last read of the source file gave them; empty when the rows came from the
    // working copy, whose reading no target language changes.
    QList<srtrow::srt_row> rows_as_read;

private:
    bool srt_state = false;
    bool trans_state = false;
    FullText quanwen;
    LoadtextWidget *loadtext = nullptr;
    ::EmptyView *EmptyView = nullptr;
    SubTableWidget *_SubTableWidget = nullptr;
    TableSearchBar *search_bar = nullptr;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;
    // The grid's search and replace, made with the grid.
    GridSearch *search = nullptr;
    kit::RoundMenu *export_menu = nullptr;
    kit::RoundMenu *fuhao_menu = nullptr;

    // The row list and full text as the grid holds them now.
    void _rebuild_rows_from_grid();
    // Rebuilds the rows from the grid and writes them; shows only the empty-grid notice.
    subtitlefiles::ExportResult _write_grid(const QString &path, const QString &fmt, const QString &style);
    // The silent save's notice: success unless streamed, the failure always.
    void _on_autosaved(const subtitlefiles::ExportResult &saved);
    // Row deletion and splitting move rows under results that arrive by row number.
    void _lock_row_actions(bool locked);
    // Binds the translation panel to the grid.
    void _init_translation();
    void _show_progress(const QString &text);
    // Empties the translations of the grid and the row list; the draft is no longer finished.
    void _clear_translations_done();

    // The grid's side of the translation run.
    int translation_row_count() const override;
    QString translation_source(int row) const override;
    bool row_has_translation(int row) const override;
    void take_row_translation(int row, const QString &translation) override { _trans_row_item(row, translation); }
    void take_batch_translations(int index, const QList<TranslationJob::Answer> &answers) override
    {
        _trans_row_batch(index, answers);
    }
    void clear_translations() override;

};
