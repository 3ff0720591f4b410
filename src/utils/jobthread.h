#pragma once

#include <QThread>

#include <atomic>

// The base of the program's job threads. run() is guarded: whatever escapes job() reaches the one
// failure handler (runGuarded), never the thread. A stop is a request the job checks at its own
// pace; each run starts with none pending. Each worker keeps its own signals.
//
// A worker whose job reads its own members ends the job in its own destructor with stopAndWait():
// by the time this base destructor runs, those members are gone. This destructor does the same only
// as the last line of defence, so a running thread is never destroyed.
class JobThread : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JobThread)

public:
    ~JobThread() override;

    // Safe from any thread.
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }

    // Requests a stop and waits at most timeoutMs (negative: for ever) for the run to end; true once it
    // has ended or when none runs. From the run's own thread it only requests.
    bool stopAndWait(int timeoutMs = -1);

protected:
    explicit JobThread(QObject *parent = nullptr);

    // One run, in the worker thread.
    virtual void job() = 0;

    // The request itself, for helpers that watch a flag.
    const std::atomic_bool &stopFlag() const { return m_stop; }
    // For work that also runs outside run() (called synchronously from another job): a new piece of
    // work starts with no stop pending.
    void clearStopRequest() { m_stop = false; }

    void run() final;

private:
    std::atomic_bool m_stop{false};
};
