/*
 * Keeps a label's palette in step with the theme and with the colours a caller has chosen. The
 * setters, the theme callback and the repair after a restyle all go through applyColor(), which
 * asks textColor() for the colour in force and remembers what it has set. The concrete label
 * classes add just a size and a weight.
 */
#include "kit/label.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QEvent>

namespace kit {

FluentLabelBase::FluentLabelBase(int pixelSize, QFont::Weight weight, QWidget *parent)
    : FluentLabelBase(QString(), pixelSize, weight, parent) {}

FluentLabelBase::FluentLabelBase(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
    : QLabel(text, parent)
{
    kit::setFont(this, pixelSize, weight);
    onThemeChanged(this, [this](bool) { applyColor(); });
}

void FluentLabelBase::setLightColor(const QColor &color)
{
    m_light = color;
    applyColor();
}

void FluentLabelBase::setDarkColor(const QColor &color)
{
    m_dark = color;
    applyColor();
}

// Both arguments default to an invalid colour, so calling it without any returns the label to the
// theme's text colour.
void FluentLabelBase::setTextColor(const QColor &light, const QColor &dark)
{
    m_light = light;
    m_dark = dark;
    applyColor();
}

void FluentLabelBase::setPixelFontSize(int size)
{
    QFont f = font();
    f.setPixelSize(size);
    setFont(f);
}

void FluentLabelBase::setStrikeOut(bool on)
{
    QFont f = font();
    f.setStrikeOut(on);
    setFont(f);
}

QColor FluentLabelBase::textColor() const
{
    const bool dark = isDarkTheme();
    const QColor chosen = dark ? m_dark : m_light;
    // Validity is checked per theme: with just a light colour set, the dark theme still uses its
    // own text colour.
    return chosen.isValid() ? chosen : colors(dark).text;
}

void FluentLabelBase::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A restyle by a style sheet puts back the palette the label had when a sheet first styled
    // it, an earlier colour of ours (the other theme's); a colour the sheet gives is left alone.
    if (event->type() == QEvent::StyleChange) {
        const QColor shown = palette().color(QPalette::WindowText);
        // Membership in m_applied is what tells a stale colour of this label from one a style
        // sheet gave.
        if (shown != textColor() && m_applied.contains(shown))
            applyColor();
    }
}

void FluentLabelBase::applyColor()
{
    // Recorded without duplicates, so switching themes back and forth does not grow the list.
    if (!m_applied.contains(textColor()))
        m_applied.append(textColor());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, textColor());
    pal.setColor(QPalette::Text, textColor());
    setPalette(pal);
}

// Defines the two constructors of a class that KIT_LABEL_CLASS declares in the header, so a new
// label needs an entry in both lists.
#define KIT_LABEL_IMPL(Name, size, weight)                                                     \
    Name::Name(QWidget *parent) : FluentLabelBase(size, weight, parent) {}                     \
    Name::Name(const QString &text, QWidget *parent) : FluentLabelBase(text, size, weight, parent) {}

KIT_LABEL_IMPL(CaptionLabel, 12, QFont::Normal)
KIT_LABEL_IMPL(BodyLabel, 14, QFont::Normal)
KIT_LABEL_IMPL(StrongBodyLabel, 14, QFont::DemiBold)
KIT_LABEL_IMPL(SubtitleLabel, 20, QFont::DemiBold)
KIT_LABEL_IMPL(TitleLabel, 28, QFont::DemiBold)
KIT_LABEL_IMPL(LargeTitleLabel, 40, QFont::DemiBold)
#undef KIT_LABEL_IMPL

}  // namespace kit
