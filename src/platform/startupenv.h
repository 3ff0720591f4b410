#pragma once

#include <QString>

namespace platform {

// Sends standard output and standard error to the null device and drops every Qt log message,
// so that nothing of any part of the program reaches a console from here on.
void silenceConsole();

// A write past the file-size limit then fails with an error the caller reports, instead of the
// signal ending the program in the middle of a save.
void ignoreFileSizeSignal();

// This process's id.
long long currentProcessId();
// The id of the process that started this one (while it runs; an adopting process after it ended).
long long parentProcessId();

// Makes `folder` this process's current folder: 0, or the system's error code when it cannot be entered.
int setCurrentFolder(const QString &folder);

// Folder of the running program's file (usable before the application object exists).
QString executableFolder();

}  // namespace platform
