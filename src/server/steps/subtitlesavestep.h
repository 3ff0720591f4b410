#pragma once

#include "server/steps/stepcontroller.h"
#include "server/steps/subtitlesave.h"

#include <QElapsedTimer>

#include <functional>

class QTimer;
class SubtitleSaveThread;

// The silent save of an editor's subtitle list, the one save path of every editor. A change is
// announced by request(); the rows are taken from the page (`snapshot`, on the user-interface
// thread) only when a write is due, and built and written on the worker: at most one write a
// second while changes come in, then one for what is left. Each write's outcome comes by saved(),
// so a page reports success only once the file is on disk.
class SubtitleSaveStep final : public StepController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveStep)

public:
    using Snapshot = std::function<SubtitleSave()>;
    static constexpr int kIntervalMs = 1000;

    SubtitleSaveStep(Snapshot snapshot, QObject *parent);
    ~SubtitleSaveStep() override;

    // The list changed: it is written now when no write ran in the last interval, else once the
    // interval is over.
    void request();
    // A change is waiting for its write.
    bool pending() const { return m_dirty; }
    // Writes `save` on the calling thread once the write under way has ended (bounded), for
    // callers that need the outcome at once. A pending change is still written afterwards.
    subtitlefiles::ExportResult write_now(const SubtitleSave &save);
    // The page closes: the write under way ends and a pending change is written, within
    // `wait_ms`. Reports nothing by signal; the result is the last write's.
    subtitlefiles::ExportResult flush(int wait_ms = kCloseWaitMs);
    // Writes handed to the worker so far.
    int writes() const { return m_writes; }

signals:
    void saved(const subtitlefiles::ExportResult &result);

private:
    void _schedule();
    void _write_pending();
    void _on_done(int status, const QString &message, const QString &title);

    Snapshot m_snapshot;
    SubtitleSaveThread *m_thread = nullptr;
    QTimer *m_interval = nullptr;
    QElapsedTimer m_last_write;
    bool m_dirty = false;
    int m_writes = 0;
};
