#pragma once

#include "support/crossdevicerenames.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// A disk with `room` bytes left, for the whole-file writers: writes past it fail with ENOSPC, as on
// a full disk. With `crossDevice` every move is one across file systems (rename gives EXDEV), so the
// copy path runs whatever file systems the test folders lie on. With `lying`, writes past the room
// report success and write nothing, as a copy whose last flush failed unseen.
class FullDisk final : public CrossDeviceRenames {
public:
    explicit FullDisk(long room, bool crossDevice = true, bool lying = false)
        : CrossDeviceRenames(crossDevice), m_room(room), m_lying(lying)
    {
    }
    long write(int fd, const char *data, long size) override
    {
        const long allowed = std::min(size, m_room);
        if (allowed <= 0) {
            if (m_lying)
                return size;
            errno = ENOSPC;
            return -1;
        }
        const long n = ::write(fd, data, static_cast<size_t>(allowed));
        if (n > 0)
            m_room -= n;
        return n;
    }
    long room() const { return m_room; }

private:
    long m_room;
    bool m_lying;
};
