#pragma once

#include "platform/interprocesslock.h"

#include <cerrno>

// Every flock fails as on a network home without a lock service: put in force with ScopedSeam.
class NoLockService final : public platform::FileLockCall {
public:
    int flock(int, int) override
    {
        errno = ENOLCK;
        return -1;
    }
};
