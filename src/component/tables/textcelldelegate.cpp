#include "component/tables/textcelldelegate.h"

#include "kit/plaintextedit.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTextBlock>

namespace {

// A cue's text, line by line: Enter breaks the line only where the text already has several.
class CueTextEditor final : public kit::PlainTextEdit {
public:
    explicit CueTextEditor(QWidget *parent, const std::function<void(CueTextEditor &)> &finished)
        : kit::PlainTextEdit(parent), m_finished(finished)
    {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { grow(); });
    }

    // The cell's rectangle; the editor grows below it while its lines need the room.
    void place(const QRect &cell)
    {
        m_cell = cell;
        grow();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return kit::PlainTextEdit::keyPressEvent(event);
        const Qt::KeyboardModifiers mods = event->modifiers();
        const bool several = document()->blockCount() > 1;
        if (!(mods & Qt::ControlModifier) && ((mods & Qt::ShiftModifier) || several)) {
            textCursor().insertText(QStringLiteral("\n"));
            return;
        }
        event->accept();
        m_finished(*this);
    }

private:
    void grow()
    {
        if (m_cell.isNull())
            return;
        const int lines = std::max(1, int(document()->size().height()));  // in lines for a plain text layout
        const int needed = lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frameWidth() * 2 + 8;
        int height = std::max(m_cell.height(), needed);
        if (const QWidget *host = parentWidget())
            height = std::min(height, std::max(m_cell.height(), host->height() - m_cell.top()));
        setGeometry(QRect(m_cell.topLeft(), QSize(m_cell.width(), height)));
    }

    std::function<void(CueTextEditor &)> m_finished;
    QRect m_cell;
};

}  // namespace

TextCellDelegate::TextCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *TextCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *self = const_cast<TextCellDelegate *>(this);
    return new CueTextEditor(parent, [self](CueTextEditor &editor) {
        emit self->commitData(&editor);
        emit self->closeEditor(&editor, QAbstractItemDelegate::NoHint);
    });
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *text = static_cast<CueTextEditor *>(editor);
    text->setPlainText(index.data(Qt::EditRole).toString());
    text->moveCursor(QTextCursor::End);
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The editor's paragraph breaks come back as line feeds, the cell's own line breaks.
    const QString typed = static_cast<CueTextEditor *>(editor)->toPlainText();
    if (model->data(index, Qt::EditRole).toString() != typed)
        model->setData(index, typed, Qt::EditRole);
}

void TextCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    static_cast<CueTextEditor *>(editor)->place(option.rect);
}
