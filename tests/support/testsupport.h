#pragma once

#include <QString>

namespace testsupport {

// Folder of the built programs (the application, the stand-ins).
QString binDir();
// Per-test scratch folder; CTest gives each test its own.
QString testHome();

}  // namespace testsupport
