// The subtitle table's side of translation: the panel bound to the grid, its rows, progress
// and ends.
#include "bus/subtitlesbus.h"
#include "component/panels/translationpanel.h"
#include "component/steps/answergrid.h"
#include "component/steps/subtitleexport.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "config/language.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"
#include "widgets/loadtextwidget.h"

#include <QShortcut>
#include <QSignalBlocker>

// Binds the translation panel to the grid and acts on what the panel reports back. The table
// offers its rows through translation_row_count, translation_source and row_has_translation, and
// answers come in by row number, through _trans_row_item for a single row or _trans_row_batch for
// several. Answers go to column 3 and to zimudata, and a save is then requested through
// up_subcachepath. The run's start and end signals lock and release the controls that could change
// the rows meanwhile.
void SubtitleTable::_init_translation()
{
    TranslationPanel::Options options;
    options.remember_batch_size = true;
    options.wide = true;
    trans_panel->bind(*this, options);
    trans_panel->restore_target(language_data.langTitleList, 0);
    // Restored before vendor_changed is connected below, so setting the stored vendor is not
    // written back to the database as a change.
    trans_panel->restore_vendor(db_taskfields::position(item, db_taskfields::subtitles::llm_vendor));
    connect(trans_panel, &TranslationPanel::vendor_changed, this,
            [this](int vendor) { emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::llm_vendor, vendor); });
    connect(trans_panel, &TranslationPanel::glossary_changed, this, &SubtitleTable::on_shuyuku_changed);
    connect(trans_panel, &TranslationPanel::run_started, this, [this] { _hide_fanyibutton(); });
    connect(trans_panel, &TranslationPanel::run_ended, this, [this] { _show_fanyibutton(); });
    connect(trans_panel, &TranslationPanel::progress_text, this, &SubtitleTable::_show_progress);
    connect(trans_panel, &TranslationPanel::translated_all, this, [this] { _trans_finished_all(); });
    connect(trans_panel, &TranslationPanel::translations_cleared, this, &SubtitleTable::_clear_translations_done);
}

void SubtitleTable::on_start_translate() { trans_panel->on_start_translate(); }

int SubtitleTable::translation_row_count() const { return _SubTableWidget->rowCount(); }

QString SubtitleTable::translation_source(int row) const { return subtitleexport::cell_text(*_SubTableWidget, row, 2); }

bool SubtitleTable::row_has_translation(int row) const
{
    // Read from the grid cell, not from zimudata, and not trimmed: a cell holding one space counts
    // as translated.
    return !subtitleexport::cell_text(*_SubTableWidget, row, 3).isEmpty();
}

void SubtitleTable::_show_progress(const QString &text)
{
    // Made on first use and kept: _show_fanyibutton hides it, and the next run shows the same
    // widget again.
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables, 0.4, 0.6);
    loadtext->showText(text);
}

void SubtitleTable::_hide_fanyibutton()
{
    run_thread = true;
    frame_2->setEnabled(false);
    TransparentToolButton->setEnabled(false);
    // Answers find their row by number, so cutting or deleting a row during a run would put later
    // ones in the wrong cue.
    _lock_row_actions(true);
    _show_progress(QStringLiteral("正在翻译"));
}

void SubtitleTable::_show_fanyibutton()
{
    run_thread = false;
    frame_2->setEnabled(true);
    TransparentToolButton->setEnabled(true);
    _lock_row_actions(false);
    if (loadtext)
        loadtext->hide();
}

void SubtitleTable::_lock_row_actions(bool locked)
{
    if (!_SubTableWidget)
        return;
    _SubTableWidget->hover_widget->btn_cut->setEnabled(!locked);
    _SubTableWidget->hover_widget->btn_delete->setEnabled(!locked);
    shortcut_delete->setEnabled(!locked);
}

void SubtitleTable::on_shuyuku_changed(int, qint64) {}

void SubtitleTable::_trans_row_item(int row, const QString &translation_text)
{
    // An answer past the end of the grid is dropped: with 10 rows, row 10 is already out.
    if (row >= _SubTableWidget->rowCount())
        return;
    if (row < zimudata.size()) {
        // Releases the list a pending write may share, so the assignment below changes zimudata in
        // place instead of copying the whole list first.
        save_step->let_go_of_rows();
        zimudata[row].translation = translation_text;
    }
    // A new cell reports itself through upedit_bus, which saves (at most once per interval).
    _SubTableWidget->setItem(row, 3, new QTableWidgetItem(translation_text));
    _select_table_row(row);
}

void SubtitleTable::_trans_row_batch(int, const QList<TranslationJob::Answer> &answers)
{
    answergrid::show_row(*_SubTableWidget, answergrid::lay_translations(*_SubTableWidget, 3, zimudata, save_step, answers), 3);
    up_subcachepath();
}

void SubtitleTable::_trans_finished_all()
{
    trans_state = true;
    Toast(QStringLiteral("所有字幕翻译完毕！"));
    up_subcachepath();
    item.insert(db_taskfields::status, 1);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
}

void SubtitleTable::clear_translations()
{
    // Silences the grid for the whole loop, so emptied cells do not report themselves one by one;
    // _clear_translations_done makes the one save request afterwards.
    const QSignalBlocker quiet(_SubTableWidget);
    save_step->let_go_of_rows();
    for (int r = 0; r < _SubTableWidget->rowCount(); ++r) {
        // zimudata may be shorter than the grid; the cell is emptied either way.
        if (r < zimudata.size())
            zimudata[r].translation = QString();
        if (QTableWidgetItem *cell = _SubTableWidget->item(r, 3))
            cell->setText(QString());
        else
            _SubTableWidget->setItem(r, 3, new QTableWidgetItem(QString()));
    }
}

void SubtitleTable::_clear_translations_done()
{
    // The rows stay as the user left them (splits, edits, deletions): the working copy is
    // written again with empty translations, never dropped for the source file.
    up_subcachepath();
    // With no translation left the draft is no longer finished.
    item.insert(db_taskfields::status, 0);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 0);
}
