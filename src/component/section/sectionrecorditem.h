#pragma once

#include "component/section/recorditem.h"

class SectionSignalBus;

// A draft row bound to its section's bus: it follows the home page's stored changes, opens its
// draft through opentoedit and, after a confirmation, moves the draft folder aside, has the home
// page delete the draft's row (delete_item), then removes the folder.
class SectionRecordItem : public RecordItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionRecordItem)
public:
    SectionRecordItem(SectionSignalBus &bus, QWidget *parent);

    void on_delete() override;
    void open_edit(QMouseEvent *e = nullptr) override;

    // Set by the home page while it handles this row's delete_item: whether the table row went.
    // The folder is removed only then, so a record that stays never names a missing folder.
    bool table_row_deleted = false;
    // The section's table (a db_schema name), set by the home page: where the draft's folder lies.
    QString draft_table;

protected:
    // What the delete confirmation names: the source file.
    virtual QString _delete_label() const;

    SectionSignalBus &bus;
};
