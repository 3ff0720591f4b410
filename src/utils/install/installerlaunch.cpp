/*
 * Starts the installer detached and ends the program, reached through a seam that is handed the
 * real launcher.
 */
#include "utils/install/installerlaunch.h"

#include "platform/detachedstart.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

class DetachedInstaller final : public InstallerLauncher {
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        return platform::startDetachedQuietly(program, arguments, QFileInfo(program).absolutePath());
    }
    // Neither atexit handlers nor static destructors run, so anything worth keeping must be saved
    // before this call.
    void endProgram() override { std::_Exit(0); }
};

}  // namespace

InstallerLauncher &installerLauncher()
{
    static DetachedInstaller real;
    return Seam<InstallerLauncher>::get(real);
}
