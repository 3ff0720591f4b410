#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// Draws a single-colour SVG glyph in the colour of the current theme, at any size.
class ColoredSvgIconEngine final : public QIconEngine {
public:
    ColoredSvgIconEngine(const QString &path, const QColor &light, const QColor &dark);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

    // The glyph at `size`, every drawn pixel in `color`, its coverage kept as alpha.
    static QImage render(const QString &path, const QSize &size, const QColor &color);

private:
    QString m_path;
    QColor m_light;
    QColor m_dark;
};
