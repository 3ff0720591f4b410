#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// Folder of the built programs (the application, the stand-ins).
QString binDir();
// Per-test scratch folder; CTest gives each test its own.
QString testHome();

// Runs `body` with the process's file-size limit at `bytes` (writes past it are cut short, as on a
// nearly full disk; SIGXFSZ is ignored, as the program does) and returns whether the limit could be set.
bool withFileSizeLimit(qint64 bytes, const std::function<void()> &body);

}  // namespace testsupport
