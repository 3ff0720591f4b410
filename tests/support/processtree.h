#pragma once

// The process tree by pid, read from /proc, for tests that check which children outlive whom.
#include <QList>
#include <QString>

namespace testsupport {

// The tests' own child program (tests/programs/testchild.cpp).
QString testChild();

// A process that has ended but not been reaped yet counts as gone.
bool processRuns(qint64 pid);
// True when the process is gone within ms milliseconds.
bool endsWithin(qint64 pid, int ms);
// The running children of a process.
QList<qint64> childrenOf(qint64 pid);
// Waits up to ms milliseconds for the process to have a running child that runs a program of its own
// (between fork and exec a child still runs its parent's); 0 when none came.
qint64 waitForChild(qint64 pid, int ms);
// The NUL-separated entries of /proc/<pid>/cmdline or /proc/<pid>/environ.
QList<QByteArray> procEntries(qint64 pid, const char *file);
// A named pipe nobody writes to: a media source that delivers no data. Empty on failure.
QString makeSilentPipe(const QString &path);

// The writing end of a silent pipe, opened once a reader has opened it, so that the reader (ffmpeg
// past its start-up output) waits for data that never comes. Closed with the object.
class SilentPipeWriter final {
public:
    // Waits up to ms milliseconds for a reader; isOpen() is false when none came.
    SilentPipeWriter(const QString &path, int ms);
    ~SilentPipeWriter();
    SilentPipeWriter(const SilentPipeWriter &) = delete;
    SilentPipeWriter &operator=(const SilentPipeWriter &) = delete;
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace testsupport
