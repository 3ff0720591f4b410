#pragma once

#include "component/steps/subtitleload.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace testsupport {

// Holds each subtitle read of an editor on its worker until let go (bounded, so a failed test
// still ends), noting the thread it runs on; in force while it lives.
class HeldRead final : public subtitleload::ReadHooks {
public:
    HeldRead() : m_scope(*this) {}
    ~HeldRead() override
    {
        letGo(1000);
        QThreadPool::globalInstance()->waitForDone(60000);
    }
    HeldRead(const HeldRead &) = delete;
    HeldRead &operator=(const HeldRead &) = delete;

    void starting() override
    {
        m_thread = QThread::currentThread();
        m_started.release();
        m_go.tryAcquire(1, 60000);
    }
    // A read has started, on a thread other than the interface's.
    [[nodiscard]] bool startedElsewhere(int timeout_ms = 10000)
    {
        return m_started.tryAcquire(1, timeout_ms) && m_thread.load() != QCoreApplication::instance()->thread();
    }
    void letGo(int reads = 1) { m_go.release(reads); }

private:
    ScopedSeam<subtitleload::ReadHooks> m_scope;
    std::atomic<QThread *> m_thread{nullptr};
    QSemaphore m_started;
    QSemaphore m_go;
};

}  // namespace testsupport
