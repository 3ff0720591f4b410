#pragma once

#include <QString>

// A real full disk for a test: a small tmpfs mounted in a mount namespace of the test process's
// own, so no other process sees it and it goes with the process.
namespace testsupport::privatetmpfs {

// Call first in main, while the process has one thread (every later thread shares the
// namespace): as root, or as root of a user namespace of its own. False when the system allows
// neither; the tests that need it then skip.
bool enter();

// Mounts a tmpfs of `bytes` at `folder` (made when missing); false with the reason in `why`.
bool mount(const QString &folder, qint64 bytes, QString *why);

// Fills the file system of `folder` up with a file there; the file's path.
QString fill(const QString &folder);

}  // namespace testsupport::privatetmpfs
