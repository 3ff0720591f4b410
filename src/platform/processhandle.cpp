#include "platform/processhandle.h"

#include <climits>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

// Called through syscall(): Debian 12's C library declares the wrappers without C linkage for C++.
ProcessHandle::ProcessHandle(long long pid)
{
    if (pid > 0 && pid <= INT_MAX)
        m_fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<int>(pid), 0u));
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcessHandle::sendSignal(int signal) const
{
    return isValid() && ::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0u) == 0;
}

}  // namespace platform
