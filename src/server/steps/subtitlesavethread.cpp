#include "server/steps/subtitlesavethread.h"

#include <utility>

void SubtitleSaveThread::job()
{
    static SubtitleWriteHooks none;
    SubtitleWriteHooks &hooks = Seam<SubtitleWriteHooks>::get(none);
    hooks.begun();
    SubtitleSave save = std::exchange(input, SubtitleSave());
    copy->finish();
    copy->let_go_of_source();
    save.rows = copy->take();
    hooks.starting(save);
    // A write is short and never cut: a stop would leave the edit off the disk.
    output = subtitlesave::write(save);
    hooks.ended(save);
    written_rows = std::move(save.rows);
}
