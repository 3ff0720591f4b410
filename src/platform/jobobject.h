#pragma once

#include <QtGlobal>

class QProcess;

namespace platform {

// Ends child processes together with the program: on a normal exit, on a fatal signal, and when
// the program is killed from outside. A child prepared before its start runs in its own process
// group, which ends as a whole, so its own children end too.
// One per program: a watchdog process, forked when it is made, learns each registered group and
// kills the groups still registered once the program is gone (even after SIGKILL). A watchdog
// that ends while the program runs (killed from outside) is reaped and replaced at once, and the
// new one learns every group still registered.
class JobObject final {
public:
    JobObject();
    ~JobObject();
    JobObject(const JobObject &) = delete;
    JobObject &operator=(const JobObject &) = delete;

    // Call before process->start(): own process group and the parent-death signal.
    // The parent-death signal follows the starting thread, so start from a thread that outlives the child.
    void prepare(QProcess *process) const;
    // Call right after the start. Nothing happens without a process or before it has a process id;
    // registering the same process again changes nothing. Safe from any thread.
    void registerProcess(QProcess *process);
    // Ends one running child at once, with its process group when it was prepared; the caller reaps it.
    void endProcess(QProcess *process);
    // Ends every registered process that still runs (with its process group).
    void endAll();

    // False when the fatal-signal handlers could not be installed.
    bool isActive() const { return m_active; }
    // The watchdog's process id (a child of the program), 0 when it could not be started. A
    // replacement shows here once it knows every registered group.
    qint64 watchdogProcessId() const;

private:
    bool m_active = false;
};

}  // namespace platform
