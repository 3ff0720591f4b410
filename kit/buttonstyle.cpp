/*
 * Turns a button look into style sheet text and keeps a button's icon in step with its colours.
 * The sheet is plain text with the colours already written in, so a theme change needs a new call
 * with the other `dark` value. The icon works the other way round: it carries a callback that
 * picks the colour when it is asked, first from the button's own light and dark pair, then from
 * the fallback.
 */
#include "kit/buttonstyle.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QAbstractButton>

namespace kit {

QString buttonSheet(const QString &s, ButtonLook look, bool dark, int radius)
{
    const Colors c = colors(dark);
    QString bg = qss(c.control), hover = qss(c.controlHover), pressed = qss(c.controlPressed);
    QString border = QStringLiteral("1px solid %1").arg(qss(c.controlBorder));
    QString text = qss(c.text), pressedText = qss(c.secondaryText);
    QString checked;
    switch (look) {
    case ButtonLook::Primary:
        bg = qss(c.accent);
        hover = qss(c.accentHover);
        pressed = qss(c.accentPressed);
        border = QStringLiteral("1px solid %1").arg(qss(c.accent));
        text = pressedText = qss(c.onAccent);
        break;
    case ButtonLook::Transparent:
        bg = QStringLiteral("transparent");
        hover = qss(c.subtleHover);
        pressed = qss(c.subtlePressed);
        // Transparent, not none: the focus frame then takes the place of a border it already has.
        border = QStringLiteral("1px solid transparent");
        break;
    case ButtonLook::Pill:
    case ButtonLook::Standard:
        break;
    }
    // Primary alone goes without checked rules, since its normal fill is already the accent.
    if (look == ButtonLook::Pill || look == ButtonLook::Transparent || look == ButtonLook::Standard) {
        checked = QStringLiteral("%1:checked { background: %2; color: %3; border: 1px solid %2; }"
                                 "%1:checked:hover { background: %4; border-color: %4; }"
                                 "%1:checked:pressed { background: %5; border-color: %5; }")
                      .arg(s, qss(c.accent), qss(c.onAccent), qss(c.accentHover), qss(c.accentPressed));
    }
    // Pressed stands after hover because both match while the button is held down, and of two
    // equally specific rules the later one wins. All nine texts go in through one arg() call, so a
    // % inside one of them is not taken for a place marker.
    return QStringLiteral("%1 { color: %2; background: %3; border: %4; border-radius: %5px; padding: 5px 12px 6px 12px;"
                          " outline: none; }"
                          "%1:hover { background: %6; }"
                          "%1:pressed { background: %7; color: %8; }"
                          "%1:disabled { color: %9; }")
               .arg(s, text, bg, border, QString::number(radius), hover, pressed, pressedText, qss(c.disabledText))
        + checked
        // Last, so that it shows over the checked look too: the text colour contrasts with every fill.
        + QStringLiteral("%1:focus { border: 1px solid %2; }").arg(s, qss(c.text));
}

std::function<QColor(bool, QAbstractButton *)> lookIconColor(ButtonLook look)
{
    return [look](bool dark, QAbstractButton *button) {
        if (look == ButtonLook::Primary || button->isChecked())
            return colors(dark).onAccent;
        return QColor();
    };
}

void ButtonIcon::set(QAbstractButton *button, const IconSource &icon)
{
    m_icon = icon;
    refresh(button);
}

void ButtonIcon::setColor(QAbstractButton *button, const QColor &light, const QColor &dark)
{
    m_light = light;
    m_dark = dark;
    refresh(button);
}

void ButtonIcon::setFallback(std::function<QColor(bool, QAbstractButton *)> fallback)
{
    // Needs no refresh: the icon's callback reads m_fallback each time it runs, so a fallback set
    // after the icon still counts.
    m_fallback = std::move(fallback);
}

QColor ButtonIcon::color(QAbstractButton *button) const
{
    const bool dark = isDarkTheme();
    const QColor chosen = dark ? m_dark : m_light;
    // A colour that was never set is invalid, so with only a light one given the dark theme goes
    // on to the fallback.
    if (chosen.isValid())
        return chosen;
    return m_fallback ? m_fallback(dark, button) : QColor();
}

void ButtonIcon::refresh(QAbstractButton *button)
{
    if (m_icon.isNull()) {
        button->setIcon(QIcon());
        return;
    }
    // The QIcon can be copied and outlive the button, and the guard then yields an invalid colour
    // instead of a dangling pointer. `self` has no guard of its own, so this object must live as
    // long as the button and stay at one address.
    QPointer<QAbstractButton> guard(button);
    const ButtonIcon *self = this;
    button->setIcon(m_icon.qicon([guard, self]() -> QColor { return guard ? self->color(guard) : QColor(); }));
}

}  // namespace kit
