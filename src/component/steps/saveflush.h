#pragma once

#include "utils/subtitle/subtitlefiles.h"

class QObject;
class SubtitleSaveStep;

// The last writes of editors that close: each is written (bounded), and nothing that has not
// landed is dropped unless the user gives it up with "放弃修改".
namespace saveflush {

// "最后的修改未能保存：" and the reason.
QString unsaved_text(const subtitlefiles::ExportResult &failure);

// An editor's own save on its way out: flushed, and a failed last write shown under "保存失败" in
// a bar on the window that stays. A save that already outlives its page is left to its own writes.
// Returns the flush's result.
subtitlefiles::ExportResult on_close(SubtitleSaveStep &step);

// Ordered from the best outcome to the one that must hold the program back.
enum class Leave {
    Landed,  // every change is on disk
    GivenUp,  // the user gave some up ("放弃修改"), or was told they could not be kept
    Kept,  // some are still being written or tried again: the question comes back
};

// Before `scope` (a page) goes: every save inside it, and every save that outlived an earlier page,
// is flushed; while one fails the user is asked whether to try again ("重试") or give the changes
// up ("放弃修改"). A save not answered (Esc, the close button), or still being written when the
// wait is over, outlives the page, goes on trying, and is asked about again at the next leave and
// before the program ends.
Leave all_within(QObject &scope);

// Before the program ends: the saves of the main window and those that outlived their pages are
// flushed, and every one that has not landed is asked about. Kept: the user did not answer, so the
// program must not end yet.
Leave before_exit(QObject &window);

}  // namespace saveflush
