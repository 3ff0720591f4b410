#include "server/steps/subtitlesavethread.h"

#include <utility>

void SubtitleSaveThread::job()
{
    SubtitleSave save = std::exchange(input, SubtitleSave());
    // A write is short and never cut: a stop would leave the edit off the disk.
    output = subtitlesave::write(save);
    written_rows = std::move(save.rows);
}
