/*
 * Builds a fixed-size-policy button with a bold 11-point "T", whose border and colours come from
 * the style sheet that fontpushbuttonstyle::swatch() assembles.
 */
#include "component/videoview/fontpushbutton.h"

#include "component/videoview/fontpushbuttonstyle.h"

FontPushButton::FontPushButton(QWidget *parent, const QString &bg, const QString &color) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(34, 30);
    setText(QStringLiteral("T"));
    QFont font;
    font.setPointSize(11);
    font.setBold(true);
    setFont(font);
    setStyleSheet(fontpushbuttonstyle::swatch(bg, color));
}
