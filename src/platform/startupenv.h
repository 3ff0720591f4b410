#pragma once

namespace platform {

// Sends standard output and standard error to the null device and drops every Qt log message,
// so that nothing of any part of the program reaches a console from here on.
void silenceConsole();

// A write past the file-size limit then fails with an error the caller reports, instead of the
// signal ending the program in the middle of a save.
void ignoreFileSizeSignal();

// This process's id.
long long currentProcessId();

}  // namespace platform

#include <QString>

namespace platform {

// Folder of the running program's file (usable before the application object exists).
QString executableFolder();

}  // namespace platform
