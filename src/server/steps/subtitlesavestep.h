#pragma once

#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavecopy.h"
#include "platform/seam.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QFutureWatcher;
class QTimer;
class SubtitleSaveThread;

// The silent save of an editor's subtitle list, the one save path of every editor: a write queue
// with one writer thread. A change is announced by request(), which takes the page's rows and
// target files at once (`snapshot`, on the user-interface thread), so a write always goes to the
// file the edit was made for. Writes run on the worker one at a time, in order: at most one a
// second while changes come in, then one for what is left; queued changes for the same files are
// merged into the latest, whose rows are the page's when the write is due. The writer makes its
// own copy of the rows on its thread and lets the page's list go, and a change that waits for its
// write has its rows copied on the thread pool, so a change of the page's list copies none while a
// write is under way or due; the copies are laid over the last ones and write only the rows changed
// since. Each write's outcome comes by saved(), so a page reports
// success only once the file is on disk. A write that failed stays pending and is tried again: with
// the next change, after a pause (a full disk may be freed meanwhile) and when the page closes;
// saved() tells of the first failure only, and of the write that lands after it.
class SubtitleSaveStep final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSaveStep)

public:
    using Snapshot = std::function<SubtitleSave()>;
    static constexpr int kIntervalMs = 1000;
    // How long a closing page or a clear waits for the writer.
    static constexpr int kCloseWaitMs = 3000;
    // The pause before a failed write is tried again.
    static constexpr int kRetryMs = 5000;

    SubtitleSaveStep(Snapshot snapshot, QObject *parent);
    ~SubtitleSaveStep() override;

    // The list changed: its snapshot is written now when no write ran in the last interval, else
    // once the interval is over, with the rows the page holds then for the same files, or the rows
    // of this request when the page shows other files by then.
    void request();
    // The same for a save the page built itself (another set of its files), with its rows.
    void request(SubtitleSave save);
    // A change is waiting for its write (a failed one too).
    bool pending() const { return !m_queue.isEmpty(); }
    // The last write failed and its change has not landed since: it waits to be tried again or is
    // being tried. A retry under way does not end the failure; only a write that lands does.
    bool failing() const { return m_failure.has_value() && (pending() || m_in_flight); }
    // A write is under way on the worker.
    bool running() const { return m_in_flight; }
    // Before `files` are deleted or replaced: the changes queued for them are dropped, and a write
    // under way ends first (bounded), so none lands after. Changes for other files stay queued,
    // with the page's rows of this moment.
    void discard(const QStringList &files);
    // The page closes: what is queued is written on the worker and waited for, within `wait_ms`
    // (the close wait of the pace in force unless given).
    // Reports nothing by signal; the result is the first failure, else the last write's. A failed
    // change stays pending (to be flushed again or abandoned).
    subtitlefiles::ExportResult flush(std::optional<int> wait_ms = std::nullopt);
    // The user gave up the changes that could not be written: nothing stays pending.
    void abandon();
    // The page goes while its changes have not landed: each keeps the page's rows of this moment
    // and no snapshot is taken any more, so the queue goes on writing without the page.
    void outlive_page();
    bool outlives_page() const { return m_outlives_page; }
    // Changes are queued, under way or failed: not all the page's edits are on disk.
    bool unsaved() const { return pending() || m_in_flight; }
    // Writes handed to the worker so far.
    int writes() const { return m_writes; }
    // The page is about to change its rows in place: returns once neither the writer nor a waiting
    // change shares its list, so the change copies no row. What is left of their copies is laid
    // on this thread too, and only pieces under way are waited for.
    void let_go_of_rows();
    // Lists of the page's rows that share their data with nothing (made off this thread as a long
    // list is loaded): the queue's next copies are laid over them, reading each row, instead of
    // copying the list into new memory, which at a film's length takes long enough for an edit to
    // wait behind it.
    void keep_spares(QList<QList<srtrow::srt_row>> spares);
    // The lists kept: one for the writer's copy and one for a change waiting meanwhile.
    static constexpr qsizetype kSpares = 2;

signals:
    void saved(const subtitlefiles::ExportResult &result);
    // Nothing is queued or under way any more (after a write, a dropped change or a discard).
    void idle();

private:
    struct Queued {
        SubtitleSave save;
        // From the page's snapshot: the write takes the page's rows when it is due, and the rows
        // of `save` only when the page no longer shows these files.
        bool snapshot_due = false;
    };

    void _enqueue(Queued queued);
    void _schedule();
    void _dispatch();
    // The write under way has ended: its result, or nothing when it was already taken. A failed
    // change goes back into the queue (the flush's own list while it flushes).
    std::optional<subtitlefiles::ExportResult> _take_result();
    // saved() for a result, but for a failure that follows one already told.
    void _report(const subtitlefiles::ExportResult &result);
    void _on_finished();
    void _emit_idle();
    // Drops the queued changes of `files`; an empty queue has nothing to try again.
    void _drop(const QStringList &files);
    // Starts the copy of the rows of a queued change that shares them with the page, unless one runs.
    void _copy_held();
    // Finishes the copy under way and hands it to the changes that shared its rows with the page.
    void _end_copy();
    // A list to lay the next copy over (the last written rows, or a spare), else an empty one.
    QList<srtrow::srt_row> _take_spare();
    // Keeps a list no one else holds for a later copy; the oldest goes when enough are kept.
    void _keep_spare(QList<srtrow::srt_row> rows);

    Snapshot m_snapshot;
    SubtitleSaveThread *m_thread = nullptr;
    QTimer *m_interval = nullptr;
    QTimer *m_retry = nullptr;
    QElapsedTimer m_last_write;
    QList<Queued> m_queue;
    // What the writer writes, without its rows: put back in the queue if it fails.
    Queued m_writing;
    bool m_in_flight = false;
    bool m_flushing = false;
    // Failed during a flush: back in the queue once it is over.
    QList<Queued> m_flush_failed;
    // The failure of the last write, while its change waits; told once.
    std::optional<subtitlefiles::ExportResult> m_failure;
    bool m_failure_told = false;
    // Lists of earlier copies (the rows the writer had last, a waiting change's replaced copy),
    // kept for the next copies.
    QList<QList<srtrow::srt_row>> m_spares;
    // The copy of a waiting change's rows under way, and its end.
    std::shared_ptr<subtitlesavecopy::RowCopy> m_copy;
    QFutureWatcher<void> *m_copy_watch = nullptr;
    int m_writes = 0;
    bool m_outlives_page = false;
};

// The pace of the save queue. Tests put a pace in force with ScopedSubtitleSaveWaits instead of
// waiting out the real interval.
struct SubtitleSaveWaits {
    int interval_ms = SubtitleSaveStep::kIntervalMs;
    int retry_ms = SubtitleSaveStep::kRetryMs;
    int close_wait_ms = SubtitleSaveStep::kCloseWaitMs;
};

inline SubtitleSaveWaits &subtitleSaveWaits()
{
    static SubtitleSaveWaits real;
    return Seam<SubtitleSaveWaits>::get(real);
}
using ScopedSubtitleSaveWaits = ScopedSeam<SubtitleSaveWaits>;
