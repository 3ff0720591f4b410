#pragma once

#include "server/steps/subtitlesave.h"
#include "utils/jobthread.h"

// Writes one save of a subtitle list off the user-interface thread.
class SubtitleSaveThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveThread)

public:
    explicit SubtitleSaveThread(QObject *parent = nullptr) : JobThread(parent) {}
    ~SubtitleSaveThread() override { stopAndWait(); }  // job() reads `input`

    SubtitleSave input;

signals:
    // subtitlefiles::ExportResult's fields, status as an int.
    void run_done(int status, const QString &message, const QString &title);

private:
    void job() override;
};
