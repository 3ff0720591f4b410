#include "component/tables/autoresizingtextedit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

AutoResizingTextEdit::AutoResizingTextEdit(QWidget *parent) : kit::PlainTextEdit(parent)
{
    // Text taller than the box shows its bar: nothing is cut without a sign.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrapMode(QTextOption::WrapAnywhere);
    connect(this, &QPlainTextEdit::textChanged, this, &AutoResizingTextEdit::adjust_height);
}

void AutoResizingTextEdit::adjust_height()
{
    QTextDocument *doc = document();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out at the box's current width.
        doc->documentLayout()->blockBoundingRect(block);
        lines += block.layout() ? block.layout()->lineCount() : 0;
    }
    lines = std::max(lines, 1);
    // The frame and the sheet's padding around the viewport, and the document's margins inside it
    // (the box scrolls unless a margin's worth is left below the last line).
    const int chrome = height() - viewport()->height() + int(3 * doc->documentMargin());
    const int height = std::clamp(lines * fontMetrics().lineSpacing() + chrome, 49, 80);
    setFixedHeight(height);
}

void AutoResizingTextEdit::resizeEvent(QResizeEvent *event)
{
    kit::PlainTextEdit::resizeEvent(event);
    adjust_height();
}
