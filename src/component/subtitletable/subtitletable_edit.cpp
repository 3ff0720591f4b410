// Bulk edits of the subtitle table: removing edge punctuation.
#include "config/devlog.h"
#include "utils/subtitle/edgepunctuation.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "bus/subtitlesbus.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"

void SubtitleTable::_on_clear_fuhao(const QString &name)
{
    const int rows = _SubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("没有字幕内容"));
        return;
    }
    QList<int> columns;
    if (name == QLatin1String("all") || name == QLatin1String("text"))
        columns.append(2);
    if (name == QLatin1String("all") || name == QLatin1String("transtext"))
        columns.append(3);
    {
        const QSignalBlocker quiet(_SubTableWidget);
        for (int r = 0; r < rows; ++r) {
            for (const int column : std::as_const(columns)) {
                QTableWidgetItem *cell = _SubTableWidget->item(r, column);
                if (!cell || cell->text().isEmpty())
                    continue;
                const QString cleaned = edgepunctuation::strip(cell->text(), appglobal.clear_rstrip);
                dev_log(QStringLiteral("%1: %2 -> %3").arg(r).arg(cell->text(), cleaned));
                cell->setText(cleaned);
            }
        }
    }
    up_subcachepath();
}
