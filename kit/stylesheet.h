#pragma once

#include <QString>

#include <functional>

class QColor;
class QWidget;

namespace kit {

// The kit's own style sheet of a widget, built per theme by `sheet(dark)`. The widget's
// sheet becomes the kit's followed by its custom sheet (setCustomStyleSheet), and is built
// again on every theme change. A caller that replaces the sheet with setStyleSheet takes
// the widget's look over: the kit then leaves that widget's sheet alone.
void setKitStyleSheet(QWidget *widget, std::function<QString(bool dark)> sheet);

// Builds the kit sheet of `widget` again (after a setting that the builder reads changed).
void refreshKitStyleSheet(QWidget *widget);

// A disabled widget that only shows a value (a language chip, a text shown until editing starts)
// keeps its text readable: the secondary text colour in place of the faint disabled one. Set as the
// widget's custom sheet.
void setReadableWhenDisabled(QWidget *widget);
// The colour that text takes, per theme: it reaches 4.5:1 on the kit's surfaces.
QColor readableDisabledText(bool dark);

}  // namespace kit
