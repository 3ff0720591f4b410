/*
 * Links a draft row to its section's bus in both directions: stored changes come in through
 * up_record_data, and requests to open or delete go out. The delete relies on the home page
 * handling delete_item synchronously, as its result is read back from a member once the emit
 * returns.
 */
#include "component/section/sectionrecorditem.h"

#include "bus/sectionsignalbus.h"
#include "utils/media/draftdirdelete.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"

SectionRecordItem::SectionRecordItem(SectionSignalBus &bus_, QWidget *parent) : RecordItem(parent), bus(bus_)
{
    BodyLabel_5->hide();
    connect(&bus, &SectionSignalBus::up_record_data, this, &RecordItem::_up_record_data);
}

void SectionRecordItem::on_delete()
{
    // Anything but a confirmation leaves the draft and its folder untouched.
    if (!showMessage(_delete_label(), QStringLiteral("确认删除"), QStringLiteral("确定"), QStringLiteral("取消"),
                     nullptr, false, true))
        return;
    // Copied before the emit, so the handler works with values of its own while the page removes
    // the row.
    const QString name = objectName();
    const QString vid = records::draftitem::vid(item);
    // The home page handles it inside the emit and schedules this row's deletion, so the row is
    // still alive for the rest of this handler.
    table_row_deleted = false;
    // The callback reports whether the table row went. The flag is cleared first, so if no handler
    // sets it the delete counts as failed.
    const bool deleted = utool::delete_drafts({{records::info::draftdir(item), vid}}, draft_table, [&] {
        emit bus.delete_item(vid, name);
        return table_row_deleted;
    });
    if (!deleted) {
        ErrorToast(QStringLiteral("删除记录失败，请重启软件或联系客服。"));
        return;
    }
    const records::RecordRef record(item);
    // A record without a title key is named by a general word in the message.
    const QString title = record.has(records::info::keys::title) ? records::info::title(item) : QStringLiteral("内容");
    Toast(title + QStringLiteral(" 已删除"));
}

void SectionRecordItem::open_edit(QMouseEvent *)
{
    emit bus.opentoedit(item);
}

QString SectionRecordItem::_delete_label() const
{
    return records::info::base_name(item);
}
