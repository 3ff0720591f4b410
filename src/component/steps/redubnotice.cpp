/*
 * Resets the status cell of each given row through the table, when there is one, then shows one
 * toast with the row count.
 */
#include "component/steps/redubnotice.h"

#include "component/tables/dubtablewidget.h"
#include "utils/messages/message.h"

namespace redubnotice {

void show(DubTableWidget *table, const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    if (table) {
        for (const int r : rows)
            table->update_column_status(false, r);
    }
    InfoToast(QStringLiteral("已修改 %1 条字幕，需要重新配音").arg(rows.size()));
}

}  // namespace redubnotice
