#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kit {

// The kit's own style sheet of a widget, built per theme by `sheet(dark)`. The widget's
// sheet becomes the kit's followed by its custom sheet (setCustomStyleSheet), and is built
// again on every theme change. A caller that replaces the sheet with setStyleSheet takes
// the widget's look over: the kit then leaves that widget's sheet alone.
void setKitStyleSheet(QWidget *widget, std::function<QString(bool dark)> sheet);

// Builds the kit sheet of `widget` again (after a setting that the builder reads changed).
void refreshKitStyleSheet(QWidget *widget);

}  // namespace kit
