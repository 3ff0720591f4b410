#pragma once

#include <QStyledItemDelegate>

// The editor of a grid's start and end cells: a typed time is stored in the file's form
// ("00:00:05,000"); anything else keeps the cell's old value and the user is told why.
class TimeCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeCellDelegate)
public:
    explicit TimeCellDelegate(QObject *parent);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // What the user is told when a typed time is refused.
    static QString refusal(const QString &typed);
};
