#pragma once

#include <QString>

namespace platform {

// Information box with one OK button that stays above other windows; returns when it is closed.
// Usable before the application object exists. Without a display the text goes to standard error.
void showNativeMessage(const QString &message, const QString &title);

}  // namespace platform
