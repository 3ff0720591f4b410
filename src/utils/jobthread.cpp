#include "utils/jobthread.h"

#include "config/failureguard.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {
// How often a waiting stop asks again (see stopAndWait).
constexpr qint64 kRequestAgainMs = 100;
}  // namespace

JobThread::JobThread(QObject *parent) : QThread(parent) {}

JobThread::~JobThread()
{
    stopAndWait();
}

bool JobThread::stopAndWait(int timeoutMs)
{
    if (QThread::currentThread() == this) {
        // The run cannot wait for itself; it sees the request at its next check.
        requestStop();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // A run that was started but had not begun yet clears the request as it begins, so the request
    // is made again until the run has ended.
    for (;;) {
        requestStop();
        const qint64 left = deadline.isForever() ? kRequestAgainMs : std::min(deadline.remainingTime(), kRequestAgainMs);
        if (wait(QDeadlineTimer(std::max<qint64>(left, 0))))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

void JobThread::run()
{
    m_stop = false;
    runGuarded(QString::fromLatin1(metaObject()->className()) + QStringLiteral("::run"), [this] { job(); });
}
