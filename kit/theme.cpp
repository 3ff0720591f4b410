#include "kit/theme.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace kit {

ThemeState &ThemeState::instance()
{
    static ThemeState state;
    return state;
}

void ThemeState::setTheme(Theme theme)
{
    bool dark = theme == Theme::Dark;
    // Qt 6.4 has no colour-scheme hint: a dark system palette means a dark desktop.
    if (theme == Theme::Auto && qGuiApp)
        dark = qGuiApp->palette().color(QPalette::Window).lightness() < 128;
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed(m_dark);
}

void ThemeState::setColor(const QColor &color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    emit colorChanged(m_color);
}

bool isDarkTheme() { return ThemeState::instance().isDark(); }
void setTheme(Theme theme) { ThemeState::instance().setTheme(theme); }
QColor themeColor() { return ThemeState::instance().color(); }
void setThemeColor(const QColor &color) { ThemeState::instance().setColor(color); }

bool isDark(Theme theme)
{
    return theme == Theme::Auto ? isDarkTheme() : theme == Theme::Dark;
}

QStringList fontFamilies()
{
    return {QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")};
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

void setFont(QWidget *widget, int pixelSize, QFont::Weight weight)
{
    widget->setFont(font(pixelSize, weight));
}

QFont withKitChineseFace(const QFont &font)
{
    QFont out = font;
    out.setFamilies(QStringList{QFontInfo(font).family()} + fontFamilies());
    return out;
}

}  // namespace kit
