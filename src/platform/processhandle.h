#pragma once

namespace platform {

// A handle on one process (a pidfd): it keeps naming that process after it has ended, so a later
// process that gets the same id is never mistaken for it. Closed with the object.
class ProcessHandle final {
public:
    // Invalid when the process cannot be opened: it has ended already, or the id names none.
    explicit ProcessHandle(long long pid);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Readable once the process has ended, reaped or not.
    int descriptor() const { return m_fd; }
    // False when the process has ended in the meantime.
    bool sendSignal(int signal) const;

private:
    int m_fd = -1;
};

}  // namespace platform
