#pragma once

#include <QString>

namespace platform {

// Force-ends every process of the current user whose program name is exactly `name` (never the
// calling process): SIGTERM first, SIGKILL for any that still runs after a short grace. Returns how
// many were signalled; returns once they are gone or killed.
// With VESKAI_KILL_WITHIN_PID set to a process id, only that process's descendants are candidates:
// a test that starts the whole program sets it to its own id, so no process it did not start is ended.
int killProcessesByName(const QString &name);

// Ends (SIGTERM) the one process `pid`, and only while it runs the program file `programFile`; a
// process that merely took over the id of an ended one is never hit. True when it was signalled.
bool endProcessOfProgram(long long pid, const QString &programFile);

}  // namespace platform
