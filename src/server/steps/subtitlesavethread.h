#pragma once

#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavecopy.h"
#include "utils/jobthread.h"
#include "platform/seam.h"

#include <memory>

// Called on the worker around each write; tests hold a write open with it to see what the queue
// does meanwhile (put in force with ScopedSeam<SubtitleWriteHooks>).
struct SubtitleWriteHooks {
    virtual ~SubtitleWriteHooks() = default;
    // First thing, before the rows are copied: a thread held here is one slow to start.
    virtual void begun() {}
    virtual void starting(const SubtitleSave &) {}
    virtual void ended(const SubtitleSave &) {}
};

// Writes one save of a subtitle list off the user-interface thread. `input` and `copy` are set
// before the start; `output` and `written_rows` are read once the thread has finished.
class SubtitleSaveThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveThread)

public:
    explicit SubtitleSaveThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~SubtitleSaveThread() override { stopAndWait(); }  // job() reads `input`

    // The save without its rows.
    SubtitleSave input;
    // The copy of its rows, from the page's list (shared) over an earlier list (the last write's
    // rows, or a waiting change's copy: mostly the same rows, only the changed ones are written).
    // The writer finishes it first thing and lets the page's list go, so the interface thread
    // copies nothing and the page's next change none; a page about to change its list helps
    // finish it instead of waiting for the writer. Read-only while the thread runs.
    std::shared_ptr<subtitlesavecopy::RowCopy> copy;
    subtitlefiles::ExportResult output;
    // The writer's copy of the rows, written.
    QList<srtrow::srt_row> written_rows;

private:
    void job() override;
};
