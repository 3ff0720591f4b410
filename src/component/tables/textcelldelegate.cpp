/*
 * Edits a text cell in a multi-line box laid over it. The view creates the box through
 * createEditor, and setEditorData and setModelData carry the text in and out. updateEditorGeometry
 * hands over the cell's rectangle, from which the box works out its own height again at every text
 * change.
 */
#include "component/tables/textcelldelegate.h"

#include "component/tables/cuetextedit.h"

#include <QAbstractItemView>

namespace {

// The cell's editor grows below the cell while its lines need the room.
class CueTextEditor final : public CueTextEdit {
public:
    explicit CueTextEditor(QWidget *parent) : CueTextEdit(parent)
    {
        connect(this, &QPlainTextEdit::textChanged, this, [this] { grow(); });
    }

    // The cell's rectangle.
    void place(const QRect &cell)
    {
        m_cell = cell;
        grow();
    }

private:
    void grow()
    {
        // The text can change before place has given a cell.
        if (m_cell.isNull())
            return;
        const int lines = std::max(1, int(document()->size().height()));  // in lines for a plain text layout
        // With 3 lines of 16 px, a margin of 4 and a frame of 1: 48 + 8 + 2 + 8 = 66 px.
        const int needed = lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frameWidth() * 2 + 8;
        int height = std::max(m_cell.height(), needed);
        // Stops at the host's bottom but never gets shorter than the cell: a 30 px cell at 260 in
        // a 300 px host allows 40.
        if (const QWidget *host = parentWidget())
            height = std::min(height, std::max(m_cell.height(), host->height() - m_cell.top()));
        setGeometry(QRect(m_cell.topLeft(), QSize(m_cell.width(), height)));
    }

    QRect m_cell;
};

}  // namespace

TextCellDelegate::TextCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *TextCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *self = const_cast<TextCellDelegate *>(this);
    auto *editor = new CueTextEditor(parent);
    // The commit must come first, as it reads the text from the editor that closing gives up.
    connect(editor, &CueTextEdit::finished, self, [self, editor] {
        emit self->commitData(editor);
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
    });
    return editor;
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *text = static_cast<CueTextEditor *>(editor);
    text->setText(index.data(Qt::EditRole).toString());
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An edit that changed nothing writes nothing, so it is not announced as a change.
    const QString typed = static_cast<CueTextEditor *>(editor)->text();
    if (model->data(index, Qt::EditRole).toString() != typed)
        model->setData(index, typed, Qt::EditRole);
}

void TextCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    static_cast<CueTextEditor *>(editor)->place(option.rect);
}
