#pragma once

#include <QByteArray>
#include <QString>

// Inline icon texts of the added title-bar buttons.
namespace titlebar_icons {

QByteArray statusLight();
QByteArray moon();
QByteArray sun();
// The planet's two fills take the theme colour.
QByteArray planet(const QString &themeColor);
QByteArray twoPeople();

}  // namespace titlebar_icons
