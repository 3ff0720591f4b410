#include "utils/settings/gpuquerythread.h"

void GpuQueryThread::job()
{
    m_record = {};
    const utool::GpuRecord record = utool::query_gpu(&stopFlag());
    if (stopRequested())
        return;
    m_record = record;
    emit queried(record);
}
