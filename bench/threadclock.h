#pragma once

#include <ctime>

// The CPU time the calling thread has used, in seconds: what the interface thread spends, which a
// wait for another thread does not count.
inline double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
