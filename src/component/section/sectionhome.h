#pragma once

#include "component/section/homelist.h"

#include <functional>

class DraftTable;
class SectionRecordItem;
class SectionSignalBus;

// A section's home page: the one writer of the section's draft table. It lists the stored drafts,
// stores a card's new draft and hands it to the section to open, writes the single columns the
// editors report on the bus and passes each stored change on to the rows, and deletes drafts.
class SectionHomeView : public HomeListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionHomeView)
public:
    // An empty row of the section, the page as its parent.
    using RowFactory = std::function<SectionRecordItem *(SectionHomeView *page)>;

    // Names the page, sets its cards and title, connects the bus, builds the cards and lists the
    // stored drafts.
    SectionHomeView(SectionSignalBus &bus, const DraftTable &table, const QString &objectName, const QString &title,
                    const QList<ojson::Value> &cards, RowFactory makeRow, QWidget *parent);

    // Lists the newest stored drafts; called once, by the constructor.
    void init_record_list();
    // A card's new draft: stored, listed first and handed on through open_workflow_stacked.
    void add_db_item(const ojson::Value &info) override;
    // An editor's change triple, stored first and broadcast as up_record_data only once it was.
    void _up_home_dbdata(const QString &vid, const QString &name, const QVariant &value);
    // A row's confirmed deletion: its table row, then the row itself.
    void on_deleteItem(const QString &vid, const QString &objname);
    bool _clear_db_all() override;
    QString _draft_table() const override;
    const DraftTable &draft_table() const { return table; }

signals:
    void open_workflow_stacked(const QVariantMap &item);

protected:
    // Work on the new draft's folder before it is stored; false ends the new draft (its folder is
    // removed). The dubbing page copies the uploaded subtitle here.
    virtual bool _prepare_draft(ojson::Value &info);

    SectionSignalBus &bus;
    const DraftTable &table;

private:
    RowFactory m_makeRow;
    SectionRecordItem *_filled_row(const QVariantMap &record);
    void _discard_draft(const ojson::Value &info);
};
