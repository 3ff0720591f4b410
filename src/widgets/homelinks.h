#pragma once

#include <QString>
#include <QVariantMap>

// Addresses the main window, the about page and the contact dialog open, and the one way they
// open them.
namespace homelinks {

// Settings that override the built-in addresses.
inline constexpr char supportGroupKey[] = "qunurl";
inline constexpr char deepseekConsoleKey[] = "deepseekurl";

QString defaultSupportGroupUrl();
QString deepseekConsoleUrl();
// appInfo.qunjumpUrl of the start-up data, else the default support-group link.
QString supportGroupUrl(const QVariantMap &app_data);

// Addresses from the start-up data come from outside: only https ones reach the browser.
bool isHttps(const QString &url);
// False when the address is not https or no browser took it.
bool openHttps(const QString &url);

// Opens `url` (https only) or, when that fails, tells the user so and shows the address, which
// they can copy into a browser themselves.
void openHttpsOrShow(const QString &url);

}  // namespace homelinks
