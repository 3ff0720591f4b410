#pragma once

#include "kit/theme.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace kit {

class ColoredFluentIcon;

// An icon drawn from an SVG file. Icon sets (the kit's FluentIcon, a program's own set)
// derive from it and give the file per theme; everything else -- QIcon, colouring,
// painting into a rectangle -- is shared.
class FluentIconBase {
public:
    virtual ~FluentIconBase() = default;
    virtual QString path(Theme theme = Theme::Auto) const = 0;
    virtual std::shared_ptr<const FluentIconBase> clone() const = 0;
    // Colour of every shape when no fill is asked for; invalid keeps the file's own colours.
    virtual QColor defaultColor(Theme theme) const;
    // The colour that `render` uses for a resolved theme and a requested fill.
    virtual QColor fillFor(bool dark, const QColor &requested) const;

    // Auto follows the theme each time the icon is painted.
    QIcon icon(Theme theme = Theme::Auto, const QColor &color = {}) const;
    ColoredFluentIcon colored(const QColor &lightColor, const QColor &darkColor) const;
    // Draws into `rect`; a valid `fill` paints every shape in that colour.
    void render(QPainter *painter, const QRectF &rect, Theme theme = Theme::Auto, const QColor &fill = {}) const;
    // The SVG text as drawn for that theme and fill.
    QByteArray svg(Theme theme = Theme::Auto, const QColor &fill = {}) const;
};

// An icon with one colour for the light and one for the dark theme.
class ColoredFluentIcon final : public FluentIconBase {
public:
    ColoredFluentIcon(std::shared_ptr<const FluentIconBase> icon, const QColor &lightColor, const QColor &darkColor);
    QString path(Theme theme = Theme::Auto) const override;
    std::shared_ptr<const FluentIconBase> clone() const override;
    QColor fillFor(bool dark, const QColor &requested) const override;

private:
    std::shared_ptr<const FluentIconBase> m_icon;
    QColor m_light;
    QColor m_dark;
};

// What a kit widget accepts as its icon: a kit-style icon (followed through theme changes)
// or a plain QIcon.
class IconSource {
public:
    IconSource() = default;
    IconSource(const FluentIconBase &icon) : m_fluent(icon.clone()) {}  // NOLINT: implicit on purpose
    IconSource(const QIcon &icon) : m_qicon(icon) {}                    // NOLINT
    IconSource(const QString &file) : m_qicon(file) {}                  // NOLINT

    bool isNull() const { return !m_fluent && m_qicon.isNull(); }
    const FluentIconBase *fluent() const { return m_fluent.get(); }
    // A QIcon that follows the theme at paint time; `color` overrides the icon's own colour.
    QIcon qicon(const QColor &color = {}) const;
    // As above with the colour asked for at each paint (the owner's state may change it).
    QIcon qicon(std::function<QColor()> color) const;
    // As above with a colour per mode: a view draws a selected row's icon in QIcon::Selected.
    QIcon qiconByMode(std::function<QColor(QIcon::Mode)> color) const;
    void paint(QPainter *painter, const QRectF &rect, const QColor &fill = {}, QIcon::Mode mode = QIcon::Normal) const;

private:
    std::shared_ptr<const FluentIconBase> m_fluent;
    QIcon m_qicon;
};

}  // namespace kit
