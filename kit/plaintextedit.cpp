/*
 * Gives a plain text edit the kit's font and field style, with its padding rule placed after the
 * shared sheet.
 */
#include "kit/plaintextedit.h"

#include "kit/inputstyle.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

namespace kit {

PlainTextEdit::PlainTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    kit::setFont(this, 14);
    // Qt style sheets write `::` in class names as `--`, so both strings must follow the class
    // name.
    setKitStyleSheet(this, [](bool dark) {
        return inputSheet(QStringLiteral("kit--PlainTextEdit"), dark)
            + QStringLiteral("kit--PlainTextEdit { padding: 4px 4px; }");
    });
}

}  // namespace kit
