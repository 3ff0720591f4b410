#pragma once

#include "config/gui/startup.h"

// The program's own steps of the start-up and of the failure hook, those that stand on the
// utilities: the developer console, the settings store, the device record, the launcher, the
// error log, the engine's tasks, the web site and the in-window messages. The entry adds the
// main window.
StartupHooks programStartupHooks();

// The database the pages stand on, opened and checked before the main window, its failures told
// through the application's message: a damaged file moved aside; later failed reads and writes.
// Throws StartupRefused when another program holds the file past SQLite's wait, and a plain failure
// when it cannot be opened or upgraded otherwise (the start then ends like a window that fails).
void openProgramDatabase();

// What a killed run left, cleared before any job runs, in the folders this instance may clean
// (leftovers::clean_own over the program's folders; nothing without the instance lock). Returns how
// many entries went.
int cleanProgramLeftovers(bool instanceLockHeld);
