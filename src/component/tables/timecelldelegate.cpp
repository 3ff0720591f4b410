/*
 * Commits a typed time only after srttime has parsed it, and stores the reformatted text instead
 * of what was typed; unreadable input raises an error toast and leaves the model untouched.
 */
#include "component/tables/timecelldelegate.h"

#include "formats/srttime.h"
#include "utils/messages/message.h"

#include <QLineEdit>

TimeCellDelegate::TimeCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void TimeCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return QStyledItemDelegate::setModelData(editor, model, index);
    const QString typed = line->text().trimmed();
    const std::optional<qint64> ms = srttime::parse_time(typed);
    if (!ms) {
        ErrorToast(refusal(typed));
        return;
    }
    const QString time = srttime::format_timestamp_ms(*ms);
    // Comparing after formatting means that another spelling of the same time writes nothing.
    if (model->data(index, Qt::EditRole).toString() != time)
        model->setData(index, time, Qt::EditRole);
}

QString TimeCellDelegate::refusal(const QString &typed)
{
    return QStringLiteral("“") + typed + QStringLiteral("”不是有效的时间，已保留原值。时间格式如 00:00:05,000");
}
