#pragma once

#include <QString>

// The native box: usable before the user interface exists, from any thread; returns when closed.
void app_showmessage(const QString &msg, const QString &title = QStringLiteral("VeskAI"));
