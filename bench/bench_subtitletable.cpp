// Speed of the subtitle translation editor at a long film's size: loading a bilingual file
// into its grid, the longest the window stops answering while a film opens (up to the largest
// file the reader takes), and the bookkeeping of a translation run for each result, which must
// not grow with the number of rows.
#include "widgetbenchmain.h"
#include "benchtext.h"
#include "benchwait.h"
#include "component/steps/subtitleload.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "config/appglobal.h"
#include "views/home/llmconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// The editor in its busy view, as after a start, without a worker: the step hands it rows that
// are already matched to the run.
class RunningTable final : public SubtitleTable {
public:
    RunningTable() : SubtitleTable(nullptr, {{QStringLiteral("vid"), QStringLiteral("bench")}}) { _start_init(); }
    void beginRun()
    {
        _hide_fanyibutton();
    }
};

// The rows in view are as tall as their text: what a user sees once a load has ended.
bool rows_in_view_fitted(const SubTableWidget &grid)
{
    const int first = grid.rowAt(0);
    int last = grid.rowAt(grid.viewport()->height() - 1);
    if (last < 0)
        last = grid.rowCount() - 1;
    if (first < 0)
        return grid.rowCount() == 0;
    for (int row = first; row <= last; ++row) {
        if (!grid.row_fitted(row))
            return false;
    }
    return true;
}

struct Editor {
    // A film of `rows` cues of a sentence each, or of short cues (up to the largest file the reader takes).
    explicit Editor(int rows, bool compact = false) : rows(rows)
    {
        appglobal.llmconfig = builtin_llmconfig(true);
        QFile f(dir.filePath(QStringLiteral("film.srt")));
        f.open(QIODevice::WriteOnly);
        f.write(compact ? benchtext::compactSrt(rows) : benchtext::bilingualSrt(rows));
        f.close();
        table.open_files(f.fileName(), dir.filePath(QStringLiteral("trans_srt.srt")), false);
        table.resize(1366, 768);
        table.show();
        QCoreApplication::processEvents();
    }
    // Opens the file and waits until its rows are in the grid and those in view are sized.
    bool load()
    {
        table.init_data();
        return wait_until([this] {
            return !subtitleload::reading(table) && table.grid()->rowCount() == rows &&
                   rows_in_view_fitted(*table.grid());
        });
    }
    const int rows;
    QTemporaryDir dir;
    RunningTable table;
};

void BM_LoadBilingual5000(benchmark::State &state)
{
    Editor editor(5000);
    for (auto _ : state) {
        if (!editor.load()) {
            state.SkipWithError("the file's rows did not reach the grid");
            break;
        }
        QCoreApplication::processEvents();  // the first paint
    }
    state.counters["rows"] = editor.table.grid()->rowCount();
}
BENCHMARK(BM_LoadBilingual5000)->Unit(benchmark::kMillisecond);

// The resident memory of this process in MiB.
double rss_mib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// A film opened in the editor as the page does it, from the read to the sized rows in view, with
// a heartbeat on the interface thread: `longest_gap_ms` is the longest the window could not
// repaint or take input. The time is the whole open, to the rows in view sized. Above 100,000
// cues the cues are short, so that the file stays within the reader's 20 MiB.
void BM_OpenFilmLongestGap(benchmark::State &state)
{
    const int rows = int(state.range(0));
    double longest = 0;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(rows, rows > 100000);
        QElapsedTimer beat_clock;
        qint64 last_beat = 0;
        qint64 gap = 0;
        qint64 quiet_since = 0;
        constexpr qint64 kLong = 50'000'000;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = beat_clock.nsecsElapsed();
            gap = std::max(gap, now - last_beat);
            if (now - last_beat > kLong)
                quiet_since = now;
            last_beat = now;
        });
        state.ResumeTiming();
        beat_clock.start();
        heartbeat.start();
        const bool loaded = editor->load();
        state.PauseTiming();
        // Work the load left queued counts too: the loop runs on until it has answered at once
        // for a third of a second.
        quiet_since = beat_clock.nsecsElapsed();
        const bool settled = loaded && wait_until([&] {
            const qint64 now = beat_clock.nsecsElapsed();
            return now - quiet_since > 330'000'000 && now - last_beat < kLong;
        }, 900);
        heartbeat.stop();
        gap = std::max(gap, beat_clock.nsecsElapsed() - last_beat);
        if (!settled) {
            state.SkipWithError("the film's rows did not reach the grid");
            break;
        }
        // A scroll to the middle sizes the rows it brings into view at once.
        QScrollBar *bar = editor->table.grid()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        if (!rows_in_view_fitted(*editor->table.grid())) {
            state.SkipWithError("rows scrolled into view were not sized");
            break;
        }
        longest = std::max(longest, double(gap) / 1e6);
        rss = std::max(rss, rss_mib());
        editor.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["rss_mib"] = rss;
}
BENCHMARK(BM_OpenFilmLongestGap)->Arg(6000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFilmLongestGap)->Arg(150000)->Arg(313000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One streamed result: the cell, the selection, the progress; the save waits for its interval.
void BM_RowResult(benchmark::State &state)
{
    Editor editor(int(state.range(0)));
    if (!editor.load()) {
        state.SkipWithError("the file's rows did not reach the grid");
        return;
    }
    editor.table.beginRun();
    int row = 0;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        editor.table._trans_row_item(row, QStringLiteral("译文"));
        row = (row + 1) % rows;
    }
    if (editor.table.grid()->item(0, 3)->text() != QStringLiteral("译文"))
        state.SkipWithError("no result reached the grid");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowResult)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One batch of 100 plain results.
void BM_BatchResult(benchmark::State &state)
{
    Editor editor(int(state.range(0)));
    if (!editor.load()) {
        state.SkipWithError("the file's rows did not reach the grid");
        return;
    }
    editor.table.beginRun();
    editor.table.translation_panel()->CompactSpinBox_5->setValue(100);
    QList<TranslationJob::Answer> batch;
    for (int r = 0; r < 100; ++r)
        batch.append({r, QStringLiteral("译文")});
    for (auto _ : state)
        editor.table._trans_row_batch(0, batch);
    if (editor.table.grid()->item(99, 3)->text() != QStringLiteral("译文"))
        state.SkipWithError("no result reached the grid");
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BatchResult)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return run_widget_benchmarks(argc, argv);
}
