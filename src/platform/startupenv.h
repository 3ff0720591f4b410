#pragma once

namespace platform {

// Sends standard output and standard error to the null device and drops every Qt log message,
// so that nothing of any part of the program reaches a console from here on.
void silenceConsole();

// This process's id.
long long currentProcessId();

}  // namespace platform

#include <QString>

namespace platform {

// Folder of the running program's file (usable before the application object exists).
QString executableFolder();

}  // namespace platform
