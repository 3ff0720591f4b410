#pragma once

#include <QStyledItemDelegate>

// The editor of a grid's subtitle text cells, which keeps a cue's lines as lines: it opens with
// every line of the cell and saves them with their breaks. Where the cell holds several lines,
// Enter breaks the line; in a one-line cell Enter ends the edit, as it always did. Shift+Enter
// breaks the line and Ctrl+Enter ends the edit in any cell; Esc leaves the cell as it was, and
// leaving the editor keeps what was typed.
class TextCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextCellDelegate)
public:
    explicit TextCellDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
