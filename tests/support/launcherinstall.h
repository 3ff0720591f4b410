#pragma once

// A launcher install folder in a temporary folder: bin/VeskApp is the tests' child program,
// which records there the working folder, arguments and parent id it was started with.
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class LauncherInstall final {
public:
    enum class Splash { Built, None };

    // The records' places go to every child started while the object lives.
    explicit LauncherInstall(Splash splash = Splash::Built);
    ~LauncherInstall();
    LauncherInstall(const LauncherInstall &) = delete;
    LauncherInstall &operator=(const LauncherInstall &) = delete;

    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    QString bin() const { return m_dir.filePath(QStringLiteral("bin")); }
    QString mainProgram() const { return m_dir.filePath(QStringLiteral("bin/VeskApp")); }
    // Copies the built launcher into the install folder; its path, empty on failure.
    QString addLauncher() const;

    bool mainProgramStarted() const;
    // The main program's working folder, then its arguments.
    QStringList mainProgramRecord() const;
    qint64 mainProgramParent() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

}  // namespace testsupport
