#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// A real small file system: a tmpfs of `bytes` mounted on a folder of its own, where this test may
// mount one (it needs the right to); unmounted when it goes. A test skips plainly without it.
class SmallDisk final {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The two ways a write runs out of room: a full disk (a SmallDisk), or the file-size limit of the
// process (RLIMIT_FSIZE, which children inherit). addOutOfRoomRows() adds one row of each to a data
// table as the bool column "fullDisk".
void addOutOfRoomRows();
// Runs `body` as the row says: on a full disk, `body` writes below `disk` (skipped plainly when no tmpfs
// can be mounted); else under a file-size limit of `bytes`. False when it could not be arranged.
bool runOutOfRoom(bool fullDisk, const SmallDisk &disk, qint64 bytes, const std::function<void()> &body);

}  // namespace testsupport
