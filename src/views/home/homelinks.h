#pragma once

#include <QString>
#include <QVariantMap>

// Addresses the main window and the about page open, and the one way they open them.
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
bool openHttps(const QString &url);

}  // namespace homelinks
