/*
 * Ties a section's draft table to its list of rows and its bus. A card's new draft goes through
 * add_db_item, which prepares it, stores it, adds its row and then asks for its page to be opened.
 * Editors' changes arrive as up_home_dbdata and go on to the rows as up_record_data once stored.
 * Deletions arrive as delete_item from a row, which reads the result from a flag as soon as its
 * emit returns.
 */
#include "component/section/sectionhome.h"

#include "bus/sectionsignalbus.h"
#include "component/section/drafttable.h"
#include "component/section/sectionrecorditem.h"
#include "config/devlog.h"
#include "utils/clock.h"
#include "utils/isset.h"
#include "utils/media/draftdirdelete.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"

#include <cmath>
#include <utility>

// bus and table are kept as references, so both must outlive the page. m_makeRow is set in the
// initialiser list because init_record_list already makes rows inside this constructor, and
// flowlist is set before init_workflow builds the cards.
SectionHomeView::SectionHomeView(SectionSignalBus &bus_, const DraftTable &table_, const QString &objectName,
                                 const QString &title, const QList<ojson::Value> &cards, RowFactory makeRow,
                                 QWidget *parent)
    : HomeListWidget(parent), bus(bus_), table(table_), m_makeRow(std::move(makeRow))
{
    setObjectName(objectName);
    flowlist = cards;
    StrongBodyLabel_3->setText(title);
    connect(&bus, &SectionSignalBus::delete_item, this, &SectionHomeView::on_deleteItem);
    init_workflow();
    init_record_list();
    connect(&bus, &SectionSignalBus::up_home_dbdata, this, &SectionHomeView::_up_home_dbdata);
}

void SectionHomeView::init_record_list()
{
    _fill_record_list(table.list(), [this](const QVariantMap &record) { return _filled_row(record); });
}

bool SectionHomeView::_prepare_draft(ojson::Value &info)
{
    Q_UNUSED(info)
    return true;
}

void SectionHomeView::add_db_item(const ojson::Value &handed)
{
    namespace keys = records::info::keys;
    if (!handed.isObject() || !is_set(handed))
        return;
    // Works on a copy, since _prepare_draft may change the draft and the caller's value is const.
    ojson::Value info = handed;
    if (!_prepare_draft(info)) {
        _discard_draft(info);
        return;
    }
    // The card's flow data is split off before the rest is stored, as the two go into separate
    // columns. A missing or malformed one becomes an empty object, so the members loop below
    // simply adds nothing.
    ojson::Value flowdata = info.value(keys::flowdata);
    if (!flowdata.isObject())
        flowdata = ojson::Value::object();
    info.remove(keys::flowdata);

    const QString vid = records::info::md5(info);
    const QString title = records::info::base_name(info);
    // Whole seconds: 1700000000.9 is stored as 1700000000.
    const auto add_time = qint64(std::floor(unix_time()));
    // The flat record that the row and the workflow page receive. Each insert replaces a key of
    // the same name, so the values computed here win over those in info.
    QVariantMap record = info.toVariant().toMap();
    record.insert(records::draftitem::keys::vid, vid);
    record.insert(keys::title, title);
    record.insert(records::draftitem::keys::add_time, add_time);

    DraftRecord draft;
    draft.vid = vid;
    draft.title = title;
    // As JSON text, so the stored columns keep the keys in the order the dialog and card gave.
    draft.info = QString::fromUtf8(ojson::dumps(info, false));
    draft.flowdata = QString::fromUtf8(ojson::dumps(flowdata, false));
    draft.add_time = add_time;
    const qint64 id = table.add(draft);
    record.insert(records::draftitem::keys::id, id);
    // Laid over the record last, so a flow data key replaces an equal key already there.
    for (const auto &[key, value] : flowdata.members())
        record.insert(key, value.toVariant());
    dev_log(QStringLiteral("新增字幕数据库，ID: ") + QString::number(id));
    // A negative id means the draft was not stored. Its folder is removed and neither a row nor a
    // page is made for it.
    if (id < 0) {
        ErrorToast(QStringLiteral("写入记录失败，请重启软件或联系客服。错误码：sql-0001"));
        _discard_draft(info);
        return;
    }
    _insert_record_row(record, _filled_row(record));
    emit open_workflow_stacked(record);
}

void SectionHomeView::_up_home_dbdata(const QString &vid, const QString &name, const QVariant &value)
{
    if (vid.isEmpty())
        return;
    dev_log(QStringLiteral("更新数据库：vid:") + vid + QStringLiteral(" | name:") + name + QStringLiteral(" | value:")
            + value.toString());
    // The column name arrives with the signal, so it is checked before it gets to the update.
    if (!table.writable_column(name)) {
        dev_log(QStringLiteral("refused column ") + name + QStringLiteral(" of ") + table.table);
        return;
    }
    // The rows show only what the table holds: a change that was not stored is not passed on.
    if (!table.update(vid, name, value))
        return;
    // Goes to the rows of the section, each of which compares the vid with its own.
    emit bus.up_record_data(vid, name, value);
}

void SectionHomeView::on_deleteItem(const QString &vid, const QString &objname)
{
    const bool deleted = table.remove(vid);
    // The flag has to be set before the handler returns, because the row's on_delete reads it
    // right after its emit. The vid is compared only when the row has one, so an empty vid does
    // not match rows that are still blank.
    for (SectionRecordItem *row : findChildren<SectionRecordItem *>()) {
        if ((!row->vid.isEmpty() && row->vid == vid) || row->objectName() == objname)
            row->table_row_deleted = deleted;
    }
    _remove_widget_item(vid, objname);
}

bool SectionHomeView::_clear_db_all()
{
    // The list shows only the newest drafts, the clear removes every record: each removed
    // record's folder goes with it, or nothing could ever reach it again.
    QList<utool::DraftRef> drafts;
    // The folders are collected before the clear, since afterwards the table no longer names them.
    for (const QVariantMap &record : table.every())
        drafts.append({records::info::draftdir(record), records::draftitem::vid(record)});
    const bool cleared = utool::delete_drafts(drafts, table.table, [this] { return table.clear(); });
    dev_log(table.section + QStringLiteral("清空数据库结果: ") + (cleared ? QStringLiteral("True") : QStringLiteral("False")));
    return cleared;
}

QString SectionHomeView::_draft_table() const { return table.table; }

SectionRecordItem *SectionHomeView::_filled_row(const QVariantMap &record)
{
    // Stored and new drafts both get their rows here, so each row knows the table name that its
    // on_delete needs.
    SectionRecordItem *row = m_makeRow(this);
    row->draft_table = table.table;
    row->add_data(record);
    return row;
}

void SectionHomeView::_discard_draft(const ojson::Value &info)
{
    // The new-project dialog made the folder for this draft only; no record names it.
    utool::delete_draft_dir(records::info::draftdir(info), records::info::md5(info), table.table);
}
