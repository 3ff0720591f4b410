/*
 * Opens a stored draft in two stages, the record at once and the editor by a timer, and leaves for
 * home through the section's bus.
 */
#include "component/workflowpage.h"

#include "bus/sectionsignalbus.h"
#include "component/workflowrecord.h"
#include "utils/messages/message.h"

#include <QTimer>

WorkflowPage::WorkflowPage(QWidget *parent, const QVariantMap &item_, const DraftTable &table, SectionSignalBus &bus)
    : HeaderBack(parent, item_), item(item_), m_table(table), m_bus(bus)
{
}

bool WorkflowPage::init_iteminfo(const QString &vid)
{
    const std::optional<QVariantMap> record = read_workflow_record(m_table, vid);
    if (!record)
        return false;
    // The hook runs while `item` still holds the handed-over record. When no record is found,
    // neither `item` nor the timer is touched.
    _on_record_read(*record);
    item = *record;
    // Tied to the page: a page disposed of before then never fills its editor.
    QTimer::singleShot(300, this, [this] { _load_subtables(); });
    return true;
}

bool WorkflowPage::_refused_while_running(bool running) const
{
    if (running)
        InfoToast(QStringLiteral("线程正在运行，请停止后再返回。"));
    return running;
}

void WorkflowPage::_go_home() const { emit m_bus.opentohome(); }
