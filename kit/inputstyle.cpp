/*
 * Builds the style sheet text for one input class from the theme's colours, with separate rules
 * for hover, focus and disabled.
 */
#include "kit/inputstyle.h"

#include "kit/colors.h"

namespace kit {

QString inputSheet(const QString &s, bool dark)
{
    const Colors c = colors(dark);
    // The multi-string arg() takes at most nine values and fills %1 to %9 in one pass; the second
    // call then fills the remaining %10, the focus border. The numbers must stay in step with both
    // argument lists.
    return QStringLiteral("%1 { color: %2; background: %3; border: 1px solid %4; border-radius: 5px;"
                          " padding: 0px 8px; selection-background-color: %5; selection-color: %6; }"
                          "%1:hover { background: %7; }"
                          "%1:focus { border: 1px solid %10; border-bottom: 2px solid %5; background: %8; }"
                          "%1:disabled { color: %9; }")
        .arg(s, qss(c.text), qss(c.control), qss(c.controlBorder), qss(c.accent), qss(c.onAccent), qss(c.controlHover),
             qss(dark ? QColor(30, 30, 30) : QColor(255, 255, 255)), qss(c.disabledText))
        .arg(qss(c.text));
}

}  // namespace kit
