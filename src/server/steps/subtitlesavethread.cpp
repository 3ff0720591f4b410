#include "server/steps/subtitlesavethread.h"

void SubtitleSaveThread::job()
{
    // A write is short and never cut: a stop would leave the edit off the disk.
    const subtitlefiles::ExportResult result = subtitlesave::write(input);
    emit run_done(int(result.status), result.message, result.title);
}
