// Bulk edits of the subtitle table: clearing every translation, removing edge punctuation.
#include "config/devlog.h"
#include "utils/subtitle/edgepunctuation.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "bus/subtitlesbus.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"

void SubtitleTable::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    _clear_translate();
    Toast(QStringLiteral("已成功清空所有译文"));
}

void SubtitleTable::_clear_translate()
{
    const int rows = _SubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("当前表格没有内容可清空"));
        return;
    }
    {
        const QSignalBlocker quiet(_SubTableWidget);
        for (int r = 0; r < rows; ++r) {
            if (r < zimudata.size())
                zimudata[r].translation = QString();
            if (QTableWidgetItem *cell = _SubTableWidget->item(r, 3))
                cell->setText(QString());
            else
                _SubTableWidget->setItem(r, 3, new QTableWidgetItem(QString()));
        }
    }
    PrimaryPushButton->setText(QStringLiteral("开始翻译"));
    // The rows stay as the user left them (splits, edits, deletions): the working copy is
    // written again with empty translations, never dropped for the source file.
    up_subcachepath();
    // With no translation left the draft is no longer finished.
    item.insert(db_taskfields::status, 0);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 0);
}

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
