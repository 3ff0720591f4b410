// What an edit costs the user-interface thread when it starts a write of the save queue, at a long
// film's size: the page's change of one row and its request, with the writer taking the rows.
// Wall time on the calling thread (the user waits for it whatever thread does the work), beside
// its own CPU time.
#include "benchtext.h"
#include "server/steps/subtitlesavestep.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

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

double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void settle(SubtitleSaveStep &step)
{
    while (step.running() || step.pending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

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
    SubtitleSaveWaits no_interval{0};
    const ScopedSubtitleSaveWaits every_edit_writes(no_interval);
    double cpu = 0;
    int n = 0;
    const int writes_before = step.writes();
    for (auto _ : state) {
        if (second) {
            ++n;
            page[n % 100].translation = QString::number(n);
            step.request();
        }
        const double cpu_start = thread_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        ++n;
        page[n % 100].translation = QString::number(n);
        step.request();
        const auto end = std::chrono::steady_clock::now();
        cpu += thread_cpu_seconds() - cpu_start;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        settle(step);
    }
    if (step.writes() == writes_before)
        state.SkipWithError("no write started");
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_EditStartingAWrite)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
