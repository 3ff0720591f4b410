#pragma once

#include "component/headback.h"

#include <QString>
#include <QVariantMap>

class DraftTable;
class SectionSignalBus;

// What the sections' tool pages share: the header, the opening of the draft as stored, read again
// by its vid from the section's table and loaded 300 ms after the page is shown, and the way back
// through the section's bus.
class WorkflowPage : public HeaderBack {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkflowPage)
public:
    // `item` is the draft record the section hands over; the header shows its file and title.
    WorkflowPage(QWidget *parent, const QVariantMap &item, const DraftTable &table, SectionSignalBus &bus);

    // Reads the draft by `vid` and readies the page; false after the page has shown why not.
    bool init_iteminfo(const QString &vid) override;
    // Hands the stored record to the editor; runs once, 300 ms after a successful init_iteminfo.
    virtual void _load_subtables() = 0;

    // The record the section handed over, then the one read back from the database.
    QVariantMap item;

protected:
    // The page's own step once the stored record is read, before it becomes `item`.
    virtual void _on_record_read(const QVariantMap &record) = 0;
    // Whether a running job keeps the page open; shows the notice when it does.
    bool _refused_while_running(bool running) const;
    // Asks the section to show its home page, which disposes of this page.
    void _go_home() const;

private:
    const DraftTable &m_table;
    SectionSignalBus &m_bus;
};
