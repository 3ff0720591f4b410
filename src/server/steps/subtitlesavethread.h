#pragma once

#include "server/steps/subtitlesave.h"
#include "utils/jobthread.h"
#include "platform/seam.h"

#include <atomic>

// Called on the worker around each write; tests hold a write open with it to see what the queue
// does meanwhile (put in force with ScopedSeam<SubtitleWriteHooks>).
struct SubtitleWriteHooks {
    virtual ~SubtitleWriteHooks() = default;
    virtual void starting(const SubtitleSave &) {}
    virtual void ended(const SubtitleSave &) {}
};

// Writes one save of a subtitle list off the user-interface thread. `input` and `copy_into` are set
// before the start; `output` and `written_rows` are read once the thread has finished.
class SubtitleSaveThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveThread)

public:
    explicit SubtitleSaveThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~SubtitleSaveThread() override { stopAndWait(); }  // job() reads `input`

    // Its rows are the page's list, shared: the writer copies them first thing and lets the
    // page's list go, so the interface thread copies nothing and the page's next change none.
    SubtitleSave input;
    // The list the copy is laid over (the last write's rows: their memory is touched already).
    QList<srtrow::srt_row> copy_into;
    subtitlefiles::ExportResult output;
    // The writer's copy of the rows, written.
    QList<srtrow::srt_row> written_rows;
    // The writer holds the page's list no more (set before the write itself).
    std::atomic_bool rows_taken{false};

private:
    void job() override;
};
