#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMap>

namespace testsupport {

// The most frequent opaque colour of `icon` drawn at 48 x 48 under the theme in force.
inline QColor dominantColour(const QIcon &icon)
{
    const QImage img = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    QMap<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) == 255)
                ++counts[img.pixel(x, y)];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most ? QColor::fromRgb(best) : QColor();
}

}  // namespace testsupport
