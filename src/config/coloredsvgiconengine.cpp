/*
 * Paints an SVG glyph in a theme colour by rendering its shape first and then recolouring it. Both
 * paint and pixmap end in render, and the theme is read at each paint, so a switch shows at the
 * next repaint.
 */
#include "config/coloredsvgiconengine.h"

#include "kit/theme.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

ColoredSvgIconEngine::ColoredSvgIconEngine(const QString &path, const QColor &light, const QColor &dark)
    : m_path(path)
    , m_light(light)
    , m_dark(dark)
{
}

QImage ColoredSvgIconEngine::render(const QString &path, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    // An unreadable file or an empty size yields a blank image instead of an error.
    if (!renderer.isValid() || size.isEmpty())
        return image;
    QPainter painter(&image);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    // SourceIn keeps the alpha already drawn and replaces the colour, so smooth edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

void ColoredSvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    QColor color = kit::isDarkTheme() ? m_dark : m_light;
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * 0.36);
    // Rendered in device pixels to stay sharp: a 16 by 16 rect at ratio 1.5 gives a 24 by 24
    // image.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = render(m_path, rect.size() * ratio, color);
    image.setDevicePixelRatio(ratio);
    painter->drawImage(rect, image);
}

QPixmap ColoredSvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *ColoredSvgIconEngine::clone() const
{
    return new ColoredSvgIconEngine(m_path, m_light, m_dark);
}

QString ColoredSvgIconEngine::key() const
{
    return QStringLiteral("ColoredSvgIconEngine");
}
