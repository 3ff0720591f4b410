#pragma once

#include "server/steps/subtitlesave.h"
#include "utils/jobthread.h"
#include "platform/seam.h"

// Called on the worker around each write; tests hold a write open with it to see what the queue
// does meanwhile (put in force with ScopedSeam<SubtitleWriteHooks>).
struct SubtitleWriteHooks {
    virtual ~SubtitleWriteHooks() = default;
    virtual void starting(const SubtitleSave &) {}
    virtual void ended(const SubtitleSave &) {}
};

// Writes one save of a subtitle list off the user-interface thread. `input` is set before the
// start; `output` and `written_rows` are read once the thread has finished.
class SubtitleSaveThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveThread)

public:
    explicit SubtitleSaveThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~SubtitleSaveThread() override { stopAndWait(); }  // job() reads `input`

    SubtitleSave input;
    subtitlefiles::ExportResult output;
    // The rows of `input`, written: the next write's copy is laid over them.
    QList<srt_row> written_rows;

private:
    void job() override;
};
