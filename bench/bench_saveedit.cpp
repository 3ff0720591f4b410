// What an edit costs the user-interface thread at a long film's size, in each state of the save
// queue: an edit that starts a write, one that follows at once (the writer still copying the rows),
// one while a write is held open on the writer, one while a change waits for its write, and the first
// edits of a page whose queue has not written yet. Each is
// the page's change of one row and its request. Wall time on the calling thread (the user waits for
// it whatever thread does the work), beside its own CPU time.
#include "benchtext.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/subtitlesavethread.h"
#include "benchmain.h"
#include "benchwait.h"
#include "editclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

QList<srtrow::srt_row> film_rows(int count)
{
    std::mt19937 rng(7);
    QList<srtrow::srt_row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        srtrow::srt_row row;
        row.row = i + 1;
        row.start = QStringLiteral("00:%1:%2,000").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        row.end = QStringLiteral("00:%1:%2,900").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        row.text = benchtext::sentence(rng);
        row.translation = benchtext::sentence(rng);
        rows << row;
    }
    return rows;
}

void settle(SubtitleSaveStep &step)
{
    while (step.running() || step.pending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A page changes its rows as the editors do: once the save holds none of them. (A queue without that
// call, as an older tree has, is measured as it is.)
template <typename Step>
void change_row(Step &step, QList<srtrow::srt_row> &page, int n)
{
    if constexpr (requires { step.let_go_of_rows(); })
        step.let_go_of_rows();
    page[n % 100].translation = QString::number(n);
}

// The row list holds the last edit: the benchmark's writes happened, with the rows of their moment.
bool written(const QString &list, int n)
{
    QFile f(list);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"translation\": \"" + QByteArray::number(n) + '"');
}

// The lists of its rows a page's load hands its queue, made off the timed thread (a queue without
// them, as an older tree has, gets none).
template <typename Step>
void give_spares(Step &step, const QList<srtrow::srt_row> &rows)
{
    if constexpr (requires { step.keep_spares(QList<QList<srtrow::srt_row>>()); }) {
        QList<QList<srtrow::srt_row>> spares;
        for (qsizetype i = 0; i < Step::kSpares; ++i)
            spares.append(QList<srtrow::srt_row>(rows.cbegin(), rows.cend()));
        step.keep_spares(std::move(spares));
    }
}

// One page of `count` rows saved to a subtitle file and its row list, loaded as an editor loads a
// long list.
struct Page {
    explicit Page(int count)
        : rows(film_rows(count)), path(dir.filePath(QStringLiteral("trans_srt.srt"))),
          list(dir.filePath(QStringLiteral("trans_srt.json"))),
          step(
              [this] {
                  SubtitleSave save;
                  save.rows = rows;
                  save.path = path;
                  save.list_path = list;
                  return save;
              },
              nullptr)
    {
        give_spares(step, rows);
    }
    QTemporaryDir dir;
    QList<srtrow::srt_row> rows;
    QString path;
    QString list;
    SubtitleSaveStep step;
};

// Holds each write open on the worker until the benchmark lets it go.
class HeldWrites final : public SubtitleWriteHooks {
public:
    void starting(const SubtitleSave &) override
    {
        if (!holding)
            return;
        std::unique_lock lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        m_open = false;
        m_started = false;
    }
    void waitStarted()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    void letGo()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::atomic_bool holding{true};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_open = false;
};

// One edit of the page whose write starts at once: the row changed in place, then the request.
// range(1) = 1: a second edit follows at once, while the write it started may still be taking its
// rows; its time is the one reported then.
void BM_EditStartingAWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    QList<srtrow::srt_row> page = film_rows(int(state.range(0)));
    const bool second = state.range(1) != 0;
    const QString path = dir.filePath(QStringLiteral("trans_srt.srt"));
    const QString list = dir.filePath(QStringLiteral("trans_srt.json"));
    SubtitleSaveStep step(
        [&] {
            SubtitleSave save;
            save.rows = page;
            save.path = path;
            save.list_path = list;
            return save;
        },
        nullptr);
    give_spares(step, page);
    SubtitleSaveWaits no_interval{0};
    const ScopedSubtitleSaveWaits every_edit_writes(no_interval);
    EditClock clock;
    int n = 0;
    const int writes_before = step.writes();
    for (auto _ : state) {
        if (second) {
            change_row(step, page, ++n);
            step.request();
        }
        state.SetIterationTime(clock.time([&] {
            change_row(step, page, ++n);
            step.request();
        }));
        settle(step);
    }
    if (step.writes() == writes_before || !written(list, n))
        state.SkipWithError("no write started");
    clock.report(state);
}
BENCHMARK(BM_EditStartingAWrite)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Edits while the writer writes (held open on the worker; two edits each time: the second finds the
// first one's change waiting), or, range(1) = 1, while a change waits for its write (the interval
// not yet over): each edit's change of its row and its request.
void BM_EditWhileAWriteWaits(benchmark::State &state)
{
    Page page(int(state.range(0)));
    const bool due = state.range(1) != 0;
    HeldWrites held;
    const ScopedSeam<SubtitleWriteHooks> holding(held);
    // Writes wait for the benchmark's word, or for an interval longer than the run.
    SubtitleSaveWaits pace{due ? 600000 : 0};
    const ScopedSubtitleSaveWaits paced(pace);
    int n = 0;
    change_row(page.step, page.rows, ++n);
    page.step.request();  // the first write starts at once
    if (due) {
        held.waitStarted();
        held.holding = false;
        held.letGo();
        while (page.step.running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EditClock clock;
    int during = 0;
    const auto edit = [&] {
        change_row(page.step, page.rows, ++n);
        page.step.request();
    };
    for (auto _ : state) {
        if (!due)
            held.waitStarted();  // the write under way has its rows
        double wall = clock.time(edit);
        if (!due)
            wall += clock.time(edit);
        state.SetIterationTime(wall);
        during += (due ? page.step.pending() && !page.step.running() : page.step.running()) ? 1 : 0;
        if (!due) {
            held.letGo();
            // The change waiting is the next write, started once this one has ended.
            while (page.step.pending())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    held.holding = false;
    held.letGo();
    page.step.flush(kFlushWaitMs);
    settle(page.step);
    if (during != state.iterations() || !written(page.list, n))
        state.SkipWithError("the edits did not land while a write was under way or due");
    clock.report(state);
}
BENCHMARK(BM_EditWhileAWriteWaits)
    ->ArgsProduct({{100000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The first edits of a page that has just loaded its rows, before its save queue has written any:
// the first starts a write, the next two come at once (the writer taking its first copy of the
// rows, then a change waiting for that write having its first copy made). A loaded page hands the
// queue lists of its rows made off its thread, as the editors' loads do; a queue without
// them, as an older tree has, copies into new memory. Each iteration is a new page; its time is
// the three edits' wall time, the worst edit's in wall_max_ms.
void BM_FirstEditsOfAPage(benchmark::State &state)
{
    const int count = int(state.range(0));
    EditClock clock;
    int n = 0;
    for (auto _ : state) {
        Page page(count);
        double wall = 0;
        for (int e = 0; e < 3; ++e) {
            wall += clock.time([&] {
                change_row(page.step, page.rows, ++n);
                page.step.request();
            });
        }
        state.SetIterationTime(wall);
        const bool started = page.step.writes() == 1 && page.step.pending();
        page.step.flush(kFlushWaitMs);
        settle(page.step);
        if (!started || !written(page.list, n)) {
            state.SkipWithError("the edits did not find the first write under way and a change waiting");
            return;
        }
    }
    clock.report(state);
}
BENCHMARK(BM_FirstEditsOfAPage)->Arg(100000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return run_benchmarks(argc, argv);
}
