#pragma once

#include "json/orderedjson.h"
#include "ui_homelist_ui.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class RecordItem;

// The base of the section home pages: the tool cards of `flowlist` in a grid of four columns, the
// local-drafts bar and the draft list, or the empty view while there is no draft. The section page
// stores and reads its drafts and fills the list; the base clears it after a confirmation and takes
// single rows out.
class HomeListWidget : public QWidget, protected Ui_HomeListForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeListWidget)
public:
    explicit HomeListWidget(QWidget *parent = nullptr);

    // Builds one card per entry of flowlist; called once, after the page has set its list.
    void init_workflow();
    // The clear button: after a confirmation the list is emptied on screen, then _clear_db_all
    // empties the table, and only once it has, the listed drafts' folders are removed.
    void on_cleardraft();
    // Takes out the first row whose vid or object name matches, and every record of that vid.
    void _remove_widget_item(const QString &vid, const QString &objname);

    // Every card's upfile_done: the section page stores the new draft and opens its tool.
    virtual void add_db_item(const ojson::Value &info) { Q_UNUSED(info) }
    // Empties the section's table; true when it did. The base has no table.
    virtual bool _clear_db_all() { return false; }
    // The section's table (a db_schema name), which decides where its drafts' folders may lie.
    virtual QString _draft_table() const { return {}; }

    QList<ojson::Value> flowlist;   // the page's cards in display order
    QList<QVariantMap> recordlist;  // the listed drafts, newest first
    bool alldelete_state = false;

protected:
    // The stored drafts, newest first, one row each made (and filled) by makeRow; with none the
    // page stays empty.
    void _fill_record_list(const QList<QVariantMap> &records,
                           const std::function<RecordItem *(const QVariantMap &record)> &makeRow);
    // A new draft's filled row at the top of the list.
    void _insert_record_row(const QVariantMap &record, RecordItem *row);
    void _up_record_count();
    // Every row's age is told from one moment, taken anew each time the list is shown.
    void showEvent(QShowEvent *event) override;

private:
    const QDateTime &_ages_moment();
    QDateTime ages_at;
    void _show_list(bool filled);
    bool _has_row() const;
    // Rows whose drafts share a name tell them apart (RecordItem::set_name_mark).
    void _mark_name_clashes();
};
