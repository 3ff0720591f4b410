#include "server/steps/subtitlesavethread.h"

#include "server/steps/subtitlesavecopy.h"

#include <QScopeGuard>

#include <utility>

void SubtitleSaveThread::job()
{
    static SubtitleWriteHooks none;
    SubtitleWriteHooks &hooks = Seam<SubtitleWriteHooks>::get(none);
    SubtitleSave save = std::exchange(input, SubtitleSave());
    {
        // Told however the copy ends: a page waits for it before it changes its rows.
        const auto taken = qScopeGuard([this] {
            rows_taken.store(true, std::memory_order_release);
            rows_taken.notify_all();
        });
        QList<srtrow::srt_row> copy = std::exchange(copy_into, QList<srtrow::srt_row>());
        subtitlesavecopy::lay_over(save.rows, copy);
        save.rows = std::move(copy);
    }
    hooks.starting(save);
    // A write is short and never cut: a stop would leave the edit off the disk.
    output = subtitlesave::write(save);
    hooks.ended(save);
    written_rows = std::move(save.rows);
}
