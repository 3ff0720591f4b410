#pragma once

#include <QString>

namespace platform {

// The per-user application-data folder (the parent of the "VeskAI" data folder).
// VESKAI_APPDATA overrides it; every test sets it so no test touches a real profile.
QString appDataHome();

}  // namespace platform
