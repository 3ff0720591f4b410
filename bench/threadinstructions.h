#pragma once

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

// The instructions the calling thread has run in user space, counted by the kernel: a measure of
// the interface thread's work that a loaded machine does not stretch, as it stretches time. Reads
// -1 where the kernel allows no counter (perf_event_paranoid, a virtual machine without one).
class ThreadInstructions {
public:
    ThreadInstructions()
    {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~ThreadInstructions()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ThreadInstructions(const ThreadInstructions &) = delete;
    ThreadInstructions &operator=(const ThreadInstructions &) = delete;

    std::int64_t read() const
    {
        std::int64_t count = 0;
        return m_fd >= 0 && ::read(m_fd, &count, sizeof count) == sizeof count ? count : -1;
    }

private:
    int m_fd = -1;
};
