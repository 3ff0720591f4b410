#pragma once

#include <QString>
#include <QTemporaryDir>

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

}  // namespace testsupport
