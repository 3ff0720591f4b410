#pragma once

#include <QStringList>
#include <QStringView>

#include <cstdint>

// What the launcher's command line asks for.
struct LauncherOptions {
    // Set by "--relaunch": wait for a previous instance before starting.
    bool relaunch = false;
    // From "--wait-pid=<id>": the previous instance's process id; 0 for none.
    std::int32_t wait_pid = 0;

    // The wait happens only with both the switch and an id.
    bool waitsForPreviousInstance() const { return relaunch && wait_pid != 0; }
};

namespace launcheroptions {

// The arguments after the program path, in order: "--relaunch" in any case sets the switch;
// an argument starting with exactly "--wait-pid=" gives the id (a later one replaces an earlier
// one); anything else is ignored.
LauncherOptions parse(const QStringList &arguments);

// The leading decimal number of `text`: white space skipped, an optional sign, then digits up to
// the first other character; 0 without digits, the nearest 32-bit bound when out of range.
std::int32_t leadingInteger(QStringView text);

}  // namespace launcheroptions
