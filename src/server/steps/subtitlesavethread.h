#pragma once

#include "server/steps/subtitlesave.h"
#include "utils/jobthread.h"

// Writes one save of a subtitle list off the user-interface thread. `input` is set before the
// start; `output` is read once the thread has finished.
class SubtitleSaveThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveThread)

public:
    explicit SubtitleSaveThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~SubtitleSaveThread() override { stopAndWait(); }  // job() reads `input`

    SubtitleSave input;
    subtitlefiles::ExportResult output;

private:
    void job() override;
};
