#pragma once

#include "platform/seam.h"

#include <QString>
#include <QStringList>

// Starting an update installer and ending the program so that it can replace the program's
// files. Tests install their own to see both without the program ending.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Starts the installer outside the job object: it must outlive the program it replaces.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    // Ends the program at once with code 0, without an orderly shutdown.
    virtual void endProgram() = 0;
};

InstallerLauncher &installerLauncher();
using ScopedInstallerLauncher = ScopedSeam<InstallerLauncher>;
