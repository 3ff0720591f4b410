#pragma once

#include "utils/media/leftovers.h"

namespace platform {
class FolderClaims;
}

namespace leftovers {

// The start-up's clean-up of what a killed run left, limited to what this instance may clean: the
// draft root and the data folder's own folders, which its instance lock covers, and the output
// folder, the engine work folder and the engine trees (shared with instances of other data folders
// through the settings) only when `claims` holds them alone (a missing folder holds nothing). The
// claims are shared afterwards. Without the instance lock (`instanceLockHeld` false) another instance
// may work in every one of them, so nothing is cleaned. Returns how many entries went.
int clean_own(platform::FolderClaims &claims, const Folders &folders, bool instanceLockHeld);

}  // namespace leftovers
