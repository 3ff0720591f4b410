#pragma once

#include <QColor>
#include <QObject>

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

}  // namespace kit
