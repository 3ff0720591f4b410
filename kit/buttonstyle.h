#pragma once

#include "kit/fluenticonbase.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QAbstractButton;

namespace kit {

enum class ButtonLook { Standard, Primary, Transparent, Pill };

// Style sheet of a kit button class (`selector` is the class as QSS writes it, kit--Name).
QString buttonSheet(const QString &selector, ButtonLook look, bool dark, int radius = 5);

// Default icon colour of a button look: on the theme colour (primary, or checked) the text
// colour that goes on it, else the icon's own theme colour.
std::function<QColor(bool dark, QAbstractButton *button)> lookIconColor(ButtonLook look);

// The kit icon of a button: kept as an IconSource and handed to Qt as a QIcon whose colour is
// asked for at paint time, so it follows theme changes and the button's own colours.
class ButtonIcon {
public:
    void set(QAbstractButton *button, const IconSource &icon);
    void setColor(QAbstractButton *button, const QColor &light, const QColor &dark);
    // Colour used when none was set: `fallback(dark)` of the button look.
    void setFallback(std::function<QColor(bool dark, QAbstractButton *button)> fallback);
    const IconSource &source() const { return m_icon; }
    QColor color(QAbstractButton *button) const;

private:
    void refresh(QAbstractButton *button);
    IconSource m_icon;
    QColor m_light;
    QColor m_dark;
    std::function<QColor(bool, QAbstractButton *)> m_fallback;
};

}  // namespace kit
