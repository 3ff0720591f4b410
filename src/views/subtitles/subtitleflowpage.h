#pragma once

#include "component/headback.h"

#include <QString>
#include <QVariantMap>

// What the four tool pages of the subtitle section share: the header, and the opening of the
// draft as stored, read again by its vid, with its data loaded 300 ms after the page is shown.
class SubtitleFlowPage : public HeaderBack {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleFlowPage)
public:
    // `item` is the draft record the section hands over; the header shows its file and title.
    SubtitleFlowPage(QWidget *parent, const QVariantMap &item);

    // Reads the draft by `vid` and readies the page; false after the page has shown why not.
    bool init_iteminfo(const QString &vid) override;

    // The record the section handed over, then the one read back from the database.
    QVariantMap item;

protected:
    // The page's own step once the stored record is read, before it becomes `item`.
    virtual void _on_record_read(const QVariantMap &record) = 0;
    // Hands the stored record to the editor; runs 300 ms after a successful init_iteminfo.
    virtual void _load_subtables() = 0;
};
