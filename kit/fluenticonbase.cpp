#include "kit/fluenticonbase.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace kit {
namespace {

QByteArray readSvg(const QString &path)
{
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        it = cache.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

QByteArray recolour(QByteArray svg, const QColor &color)
{
    if (!color.isValid())
        return svg;
    // Every painted fill and stroke takes the colour; "none" stays unpainted.
    static const QRegularExpression attr(QStringLiteral(R"(\b(fill|stroke)\s*=\s*"(?!none")[^"]*")"));
    static const QRegularExpression css(QStringLiteral(R"(\b(fill|stroke)\s*:\s*(?!none)[^;"]+)"));
    QString text = QString::fromUtf8(svg);
    const QString name = color.name(QColor::HexRgb);
    text.replace(attr, QStringLiteral("\\1=\"%1\"").arg(name));
    text.replace(css, QStringLiteral("\\1:%1").arg(name));
    if (color.alpha() < 255) {
        const QString opacity = QString::number(color.alphaF(), 'f', 3);
        text.replace(QRegularExpression(QStringLiteral("<svg\\b")), QStringLiteral("<svg opacity=\"%1\"").arg(opacity));
    }
    return text.toUtf8();
}

class FluentIconEngine final : public QIconEngine {
public:
    FluentIconEngine(std::shared_ptr<const FluentIconBase> icon, Theme theme, std::function<QColor(QIcon::Mode)> color)
        : m_icon(std::move(icon)), m_theme(theme), m_color(std::move(color)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.36);
        m_icon->render(painter, rect, m_theme, m_color ? m_color(mode) : QColor());
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new FluentIconEngine(m_icon, m_theme, m_color); }

private:
    std::shared_ptr<const FluentIconBase> m_icon;
    Theme m_theme;
    std::function<QColor(QIcon::Mode)> m_color;
};

}  // namespace

QColor FluentIconBase::defaultColor(Theme) const { return {}; }

QColor FluentIconBase::fillFor(bool dark, const QColor &requested) const
{
    return requested.isValid() ? requested : defaultColor(dark ? Theme::Dark : Theme::Light);
}

QIcon FluentIconBase::icon(Theme theme, const QColor &color) const
{
    return QIcon(new FluentIconEngine(clone(), theme, [color](QIcon::Mode) { return color; }));
}

ColoredFluentIcon FluentIconBase::colored(const QColor &lightColor, const QColor &darkColor) const
{
    return ColoredFluentIcon(clone(), lightColor, darkColor);
}

QByteArray FluentIconBase::svg(Theme theme, const QColor &fill) const
{
    const bool dark = isDark(theme);
    return recolour(readSvg(path(dark ? Theme::Dark : Theme::Light)), fillFor(dark, fill));
}

void FluentIconBase::render(QPainter *painter, const QRectF &rect, Theme theme, const QColor &fill) const
{
    QSvgRenderer renderer(svg(theme, fill));
    if (renderer.isValid())
        renderer.render(painter, rect);
}

ColoredFluentIcon::ColoredFluentIcon(std::shared_ptr<const FluentIconBase> icon, const QColor &lightColor,
                                     const QColor &darkColor)
    : m_icon(std::move(icon)), m_light(lightColor), m_dark(darkColor) {}

QString ColoredFluentIcon::path(Theme theme) const { return m_icon->path(theme); }

std::shared_ptr<const FluentIconBase> ColoredFluentIcon::clone() const
{
    return std::make_shared<ColoredFluentIcon>(*this);
}

QColor ColoredFluentIcon::fillFor(bool dark, const QColor &requested) const
{
    if (requested.isValid())
        return requested;
    return dark ? m_dark : m_light;
}

QIcon IconSource::qicon(const QColor &color) const
{
    if (m_fluent)
        return m_fluent->icon(Theme::Auto, color);
    return m_qicon;
}

QIcon IconSource::qicon(std::function<QColor()> color) const
{
    if (m_fluent)
        return QIcon(new FluentIconEngine(m_fluent, Theme::Auto, [color = std::move(color)](QIcon::Mode) { return color(); }));
    return m_qicon;
}

QIcon IconSource::qiconByMode(std::function<QColor(QIcon::Mode)> color) const
{
    if (m_fluent)
        return QIcon(new FluentIconEngine(m_fluent, Theme::Auto, std::move(color)));
    return m_qicon;
}

void IconSource::paint(QPainter *painter, const QRectF &rect, const QColor &fill, QIcon::Mode mode) const
{
    if (m_fluent) {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.36);
        m_fluent->render(painter, rect, Theme::Auto, fill);
        painter->restore();
    } else if (!m_qicon.isNull()) {
        m_qicon.paint(painter, rect.toAlignedRect(), Qt::AlignCenter, mode);
    }
}

}  // namespace kit
