#pragma once

#include "config/gui/startup.h"

// The program's own steps of the start-up and of the failure hook, those that stand on the
// utilities: the developer console, the settings store, the device record, the launcher, the
// error log, the engine's tasks, the web site and the in-window messages. The entry adds the
// main window.
StartupHooks programStartupHooks();
