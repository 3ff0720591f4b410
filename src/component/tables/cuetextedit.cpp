/*
 * Sets up the wrapping cue editor, its height in whole lines and its Enter keys. The wanted line
 * count feeds both size hints, while the document's modified flag tells typed text from text set
 * by code.
 */
#include "component/tables/cuetextedit.h"

#include <QKeyEvent>

#include <algorithm>

CueTextEdit::CueTextEdit(QWidget *parent) : kit::PlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

QString CueTextEdit::text() const
{
    // The editor's paragraph breaks come back as line feeds, the cue's own line breaks.
    return toPlainText();
}

void CueTextEdit::setText(const QString &text)
{
    // As in a one-line field, typing goes on after the text.
    setPlainText(text);
    // setPlainText leaves the cursor at the start. The flag is cleared last, so that only later
    // changes count as typed.
    moveCursor(QTextCursor::End);
    document()->setModified(false);
}

bool CueTextEdit::isModified() const
{
    return document()->isModified();
}

void CueTextEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

void CueTextEdit::setVisibleLines(int lines)
{
    m_visible_lines = std::max(0, lines);
    if (m_visible_lines > 0) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    // The layout asks for the size hints again only after this call.
    updateGeometry();
}

// With a line spacing of 16, a document margin of 4 and no other margins or frame, two lines need
// 2 * 16 + 3 * 4 = 44 pixels.
int CueTextEdit::lines_height(int lines) const
{
    const QMargins margins = contentsMargins();
    const QMargins viewport = viewportMargins();
    // The document's margins, and a margin's worth below the last line, short of which the box scrolls.
    return lines * fontMetrics().lineSpacing() + 3 * int(document()->documentMargin()) + margins.top() +
           margins.bottom() + viewport.top() + viewport.bottom() + 2 * frameWidth();
}

QSize CueTextEdit::sizeHint() const
{
    QSize hint = kit::PlainTextEdit::sizeHint();
    if (m_visible_lines > 0)
        hint.setHeight(lines_height(m_visible_lines));
    return hint;
}

QSize CueTextEdit::minimumSizeHint() const
{
    QSize hint = kit::PlainTextEdit::minimumSizeHint();
    if (m_visible_lines > 0)
        hint.setHeight(lines_height(m_visible_lines));
    return hint;
}

void CueTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return kit::PlainTextEdit::keyPressEvent(event);
    // Ctrl is tested first, so Ctrl+Shift+Enter ends the edit.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool several = document()->blockCount() > 1;
    if (!(mods & Qt::ControlModifier) && ((mods & Qt::ShiftModifier) || several)) {
        // A line feed starts a new block, so after one Shift+Enter blockCount() is 2 and plain
        // Enter breaks lines too. The base class would insert a line separator, which leaves the
        // count at 1.
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    event->accept();
    emit finished();
}
