#pragma once

#include <QString>

// Where the launcher lies and how the main program ends it. The install folder holds the
// launcher; the main program runs from the `bin` folder below it.
namespace launcherprogram {

// The launcher's program file name.
QString file_name();
// The install folder: the parent of this program's own folder (never of the current folder).
QString install_folder();

// Ends the launcher that started this program once it is no longer needed: the process named by
// `launcherPID`, or this process's parent when no id was given (the developer build reads none).
// Only a process that runs `launcherFolder`'s launcher file is ended; anything else is left alone.
bool end_launcher(qint64 launcherPID, const QString &launcherFolder);

}  // namespace launcherprogram
