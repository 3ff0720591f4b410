#pragma once

#include "platform/wholefile.h"

#include <cerrno>
#include <cstdio>

// File writes whose moves, with `crossDevice`, are all across file systems (rename gives EXDEV),
// so the writers' copy path runs whatever file systems the test folders lie on.
class CrossDeviceRenames : public platform::FileWrites {
public:
    explicit CrossDeviceRenames(bool crossDevice) : m_crossDevice(crossDevice) {}
    int rename(const char *from, const char *to) override
    {
        if (m_crossDevice) {
            errno = EXDEV;
            return -1;
        }
        return ::rename(from, to);
    }

private:
    bool m_crossDevice;
};
