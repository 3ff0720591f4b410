#pragma once

#include "component/section/headback.h"

#include <QString>
#include <QVariantMap>

class DraftTable;
namespace kit {
class BodyLabel;
}  // namespace kit

// What the sections' tool pages share over the header: the draft as stored, read again by its
// vid when the page opens, its data handed to the editor 300 ms later, a play bar at the right
// end of the header card, and no leaving while the editor's job runs.
class WorkflowPage : public HeaderBack {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkflowPage)
public:
    // `item` is the draft record the section hands over; `table` is the section's draft table.
    WorkflowPage(QWidget *parent, const QVariantMap &item, const DraftTable &table);

    // Reads the draft by `vid` and readies the page; false after the page has shown why not.
    bool init_iteminfo(const QString &vid) override;

    // The record the section handed over, then the one read back from the database.
    QVariantMap item;

protected:
    // The page's own step once the stored record is read, before it becomes `item`.
    virtual void _on_record_read(const QVariantMap &record) { Q_UNUSED(record) }
    // Hands the stored record to the editor; runs 300 ms after a successful init_iteminfo, and
    // never once the page is gone.
    virtual void _load_subtables() = 0;
    // Whether a running job keeps the page open; shows the notice when it does.
    static bool _refuse_leaving_while_busy(bool running);
    // Makes `audiobar` in the header card, 40 px high, behind the spacer; once per page.
    SimpleMediaPlayBar *_add_header_playbar(int minimum_width);
    // The dubbing pages' header end: "配音完成:" in the theme colour and the finished track's play
    // bar, both hidden until there is a finished track. Returns the label.
    kit::BodyLabel *_add_finished_audio_header();

private:
    const DraftTable &m_table;
};
