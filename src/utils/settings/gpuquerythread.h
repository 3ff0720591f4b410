#pragma once

#include "utils/jobthread.h"
#include "utils/settings/gpuinfo.h"

// The GPU query of the start, off the user-interface thread: it waits on a child process that a
// wedged driver can hold for seconds. The record comes back by signal, and is kept for whoever
// waits for the run's end; taking it in (utool::apply_gpu_record) is the receiver's, on its own thread.
class GpuQueryThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GpuQueryThread)
public:
    explicit GpuQueryThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~GpuQueryThread() override { stopAndWait(); }

    // The last run's record; read it once wait() has returned. Empty when the query was stopped.
    const utool::GpuRecord &record() const { return m_record; }

signals:
    // Not emitted when the query was stopped.
    void queried(const utool::GpuRecord &record);

private:
    void job() override;

    utool::GpuRecord m_record;
};
