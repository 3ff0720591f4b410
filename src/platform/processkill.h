#pragma once

#include <QString>

namespace platform {

// Ends every process of the current user whose program name is exactly `name`
// (never the calling process). Returns how many were signalled.
int killProcessesByName(const QString &name);

}  // namespace platform
