/*
 * Looks up one draft by its vid and tells the two failures apart by code: db-00001 for an empty
 * vid, db-00002 when the table returns nothing.
 */
#include "component/section/workflowrecord.h"

#include "component/section/drafttable.h"
#include "utils/messages/message.h"

std::optional<QVariantMap> read_workflow_record(const DraftTable &table, const QString &vid)
{
    if (vid.isEmpty()) {
        pageMessage(QStringLiteral("数据不存在，错误码：db-00001"));
        return std::nullopt;
    }
    std::optional<QVariantMap> record = table.get(vid);
    if (!record)
        pageMessage(QStringLiteral("数据不存在，错误码：db-00002"));
    return record;
}
