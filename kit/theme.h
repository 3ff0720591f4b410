#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

class QWidget;

namespace kit {

enum class Theme { Light, Dark, Auto };

// Process-wide theme state of the kit; widgets listen to changed() to restyle.
class ThemeState final : public QObject {
    Q_OBJECT
public:
    static ThemeState &instance();
    bool isDark() const { return m_dark; }
    QColor color() const { return m_color; }
    void setTheme(Theme theme);
    void setColor(const QColor &color);

signals:
    void changed(bool dark);
    void colorChanged(const QColor &color);

private:
    ThemeState() = default;
    bool m_dark = false;
    QColor m_color = QColor(0x10, 0xB9, 0x81);
};

bool isDarkTheme();
void setTheme(Theme theme);
QColor themeColor();
void setThemeColor(const QColor &color);
// Auto resolves to the theme in force now.
bool isDark(Theme theme);

// Calls `apply(dark)` now and after every theme or theme-colour change while `context` lives.
template <typename Fn>
void onThemeChanged(QObject *context, Fn apply)
{
    auto &state = ThemeState::instance();
    QObject::connect(&state, &ThemeState::changed, context, [apply](bool dark) { apply(dark); });
    QObject::connect(&state, &ThemeState::colorChanged, context, [apply] { apply(isDarkTheme()); });
    apply(isDarkTheme());
}

// Widget-specific style sheet text for each theme, kept beside the kit's own and re-applied
// when the theme changes.
void setCustomStyleSheet(QWidget *widget, const QString &lightQss, const QString &darkQss);

// The kit's font families: Latin face first, then CJK faces so Chinese text never falls back
// to a bitmap font.
QStringList fontFamilies();
QFont font(int pixelSize = 14, QFont::Weight weight = QFont::Normal);
void setFont(QWidget *widget, int pixelSize = 14, QFont::Weight weight = QFont::Normal);
// `font` drawing Latin text in the family it resolves to now, and Chinese text in the kit's Chinese
// face rather than the one the locale's fallback picks (outside a Chinese locale another face of
// the same collection, with Japanese glyph forms, opened beside the kit's).
QFont withKitChineseFace(const QFont &font);

}  // namespace kit
