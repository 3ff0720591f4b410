#pragma once

#include "utils/subtitle/subtitlefiles.h"

class QObject;
class SubtitleSaveStep;

// The last writes of editors that close: each is written (bounded) and a failure is never silent.
namespace saveflush {

// "最后的修改未能保存：" and the reason.
QString unsaved_text(const subtitlefiles::ExportResult &failure);

// An editor's own save on its way out: flushed, and a failed last write shown under "保存失败" in
// a bar on the window that stays. Returns the flush's result.
subtitlefiles::ExportResult on_close(SubtitleSaveStep &step);

// Before `scope` (a page, or the main window on exit) goes: every save inside it is flushed; while
// one fails the user is asked whether to try again ("重试") or give the changes up ("放弃修改").
// True when every write landed.
bool all_within(QObject &scope);

}  // namespace saveflush
