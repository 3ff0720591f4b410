#include "utils/settings/gpuquerythread.h"

void GpuQueryThread::job()
{
    const utool::GpuRecord record = utool::query_gpu(&stopFlag());
    if (!stopRequested())
        emit queried(record);
}
