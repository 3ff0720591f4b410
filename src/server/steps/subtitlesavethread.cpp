#include "server/steps/subtitlesavethread.h"

#include <utility>

void SubtitleSaveThread::job()
{
    // The rows are let go before the page hears of the end: its next edit then changes a list
    // it alone holds, instead of copying every row.
    const SubtitleSave save = std::exchange(input, SubtitleSave());
    // A write is short and never cut: a stop would leave the edit off the disk.
    output = subtitlesave::write(save);
}
