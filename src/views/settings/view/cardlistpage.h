#pragma once

#include "component/section/tabhostpage.h"
#include "ui_ScrollList_ui.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

// The scaffold of the settings section's list tabs (glossaries, style presets): rows read at
// construction, one card per row built at the tab's deferred first load, pinned rows first and
// then the newest, one stretch below the last card, and an empty panel when no card is left.
class CardListPage : public QWidget, public Ui_ScrollListForm, public TabHostPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardListPage)
public:
    QList<QVariantMap> datalist;
    bool _is_init_load = false;

    bool offers_init_loadview() const override { return true; }
    std::optional<bool> init_load_done() const override { return _is_init_load; }
    void _on_init_loadview() override;

    // Rereads the rows into datalist, in the database's order.
    virtual void _reload_shuyuku() = 0;
    // Rereads and sorts for display; shows the empty panel when there is no row.
    void _load_data();
    // Builds every card from datalist.
    void _load_view();
    // Leaves exactly one stretch at the end of the card column.
    void _ensure_bottom_stretch();

protected:
    CardListPage(const QString &objectName, QWidget *parent);

    // The tabs list at most the 100 rows with the highest ids, which the table gives first.
    static QList<QVariantMap> newest_rows(const QList<QVariantMap> &rows) { return rows.mid(0, 100); }

    // A card for `row`, the page as parent and its signals connected; none when the row
    // cannot be shown (the list goes on without it).
    virtual QWidget *make_card(const QVariantMap &row) = 0;
    // The empty panel's text once the list has been built.
    virtual QString empty_text() const = 0;

    // Removes the first card named `objname` (deleted later: the request may come from inside
    // its own click), then the empty panel when no card is left, else one stretch at the end.
    void remove_card(const QString &objname);
    // Takes every item out of the list; cards are deleted later.
    void clear_list();
};
