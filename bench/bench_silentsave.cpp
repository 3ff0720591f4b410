// The silent save of an edit at a long film's size: what an edit costs the user-interface thread
// (a write due now takes the rows; a change while one is due or running copies none), beside
// the same edit when it reads every row of the grid as edits did before (second argument 1), the
// synchronous save every edit used to make, how many writes a run of translated rows makes, and
// each editor's whole edit path (the cell, the page's rows, the request) at 100,000 rows, and
// its first edits after it has loaded them.
#include "widgetbenchmain.h"
#include "benchtext.h"
#include "benchwait.h"
#include "component/steps/subtitleload.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/gridrowsync.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "component/asrview/asrview.h"
#include "component/dubview/dubview.h"
#include "component/videoview/videoview.h"
#include "config/appglobal.h"
#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavestep.h"
#include "editclock.h"
#include "formats/srtfile.h"
#include "utils/records/draftfiles.h"
#include "views/home/llmconfig.h"

#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace {

class Table final : public SubtitleTable {
public:
    explicit Table(int rows) : SubtitleTable(nullptr, {{QStringLiteral("vid"), QStringLiteral("bench")}})
    {
        appglobal.llmconfig = builtin_llmconfig(true);
        _start_init();
        QFile f(dir.filePath(QStringLiteral("film.srt")));
        f.open(QIODevice::WriteOnly);
        f.write(benchtext::bilingualSrt(rows));
        f.close();
        file_path = f.fileName();
        srt_filepath = dir.filePath(QStringLiteral("trans_srt.srt"));
        init_data();
        // The grid is filled once the background read has handed its rows over.
        filled = wait_until([this, rows] { return !subtitleload::reading(*this) && grid()->rowCount() == rows; });
    }
    SubtitleSaveStep &step() { return *save_step; }
    const QString &working_copy() const { return srt_filepath; }
    // The edit of `row`, reading only that row or, with `every_row`, the whole grid.
    void edit(int row, const QString &text, bool every_row)
    {
        if (every_row)
            GridRowSync::of(*grid()).invalidate();
        grid()->item(row, 3)->setText(text);
    }
    void syncSave() { _save_to_srtfile(srt_filepath, QStringLiteral("srt"), QStringLiteral("译文在上"), true); }
    void settle()
    {
        while (save_step->running() || save_step->pending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QTemporaryDir dir;
    bool filled = false;
};

// Whether the table's working copy holds `text` as the translation, the first line, of `row`'s cue.
bool saved(const Table &table, int row, const QString &text)
{
    const QList<srtparser::SrtCue> cues = srtfile::read_cues(table.working_copy()).cues;
    return row < cues.size() && cues[row].content.section(QLatin1Char('\n'), 0, 0) == text;
}

// Whether `table` holds its rows; else the benchmark fails, as it would time an empty grid.
bool filled(benchmark::State &state, const Table &table)
{
    if (!table.filled)
        state.SkipWithError("the grid was not filled");
    return table.filled;
}

// An edit whose write is due at once: the cell, the rows taken for the writer, the launch.
void BM_EditWriteDue(benchmark::State &state)
{
    Table table(int(state.range(0)));
    if (!filled(state, table))
        return;
    const bool every_row = state.range(1) != 0;
    const int before = table.step().writes();
    int n = 0;
    for (auto _ : state) {
        const int row = n % 100;
        table.edit(row, QString::number(++n), every_row);
        state.PauseTiming();
        table.settle();
        QThread::msleep(SubtitleSaveStep::kIntervalMs);  // so that the next edit's write is due again
        state.ResumeTiming();
    }
    if (table.step().writes() == before || !saved(table, (n - 1) % 100, QString::number(n)))
        state.SkipWithError("no edit was written");
}
BENCHMARK(BM_EditWriteDue)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// An edit while a write is due: only marked, the rows are taken once for the interval.
void BM_EditCoalesced(benchmark::State &state)
{
    Table table(int(state.range(0)));
    if (!filled(state, table))
        return;
    const bool every_row = state.range(1) != 0;
    table.grid()->item(0, 3)->setText(QStringLiteral("first"));
    int n = 0;
    for (auto _ : state) {
        const int row = n % 100;
        table.edit(row, QString::number(++n), every_row);
    }
    const bool marked = table.step().running() || table.step().pending();
    table.settle();
    if (!marked || !saved(table, (n - 1) % 100, QString::number(n)))
        state.SkipWithError("the edits were not queued for a write");
}
BENCHMARK(BM_EditCoalesced)->ArgsProduct({{1000, 10000, 100000}, {1, 0}})->Unit(benchmark::kMicrosecond);

// An edit while a write runs on the worker: the writer holds its rows, the edit must not copy them.
void BM_EditDuringWrite(benchmark::State &state)
{
    Table table(int(state.range(0)));
    if (!filled(state, table))
        return;
    int n = 0;
    int started = 0;
    int during = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.settle();
        QThread::msleep(SubtitleSaveStep::kIntervalMs);
        ++n;
        table.edit(n % 100, QString::number(n), false);  // its write starts at once
        started += table.step().running() ? 1 : 0;
        state.ResumeTiming();
        table.edit(100 + n % 100, QString::number(n), false);
        state.PauseTiming();
        during += table.step().running() ? 1 : 0;
        state.ResumeTiming();
    }
    table.settle();
    // Each timed edit came while a write ran, and its change was written after that write.
    if (started != state.iterations() || !saved(table, 100 + n % 100, QString::number(n)))
        state.SkipWithError("no edit came while a write was under way");
    state.counters["during_write"] = double(during) / double(state.iterations());
}
BENCHMARK(BM_EditDuringWrite)->Arg(1000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// A coalesced save of the editor's draft as the worker writes it: the subtitle file and the row list.
void BM_CoalescedSaveWrite(benchmark::State &state)
{
    Table table(int(state.range(0)));
    if (!filled(state, table))
        return;
    table.up_subcachepath();
    SubtitleSave save;
    save.path = table.working_copy();
    save.layout = QStringLiteral("译文在上");
    save.list_path = table.rows_filepath();
    save.rows = table.rows();
    for (auto _ : state) {
        if (!subtitlesave::write(save).ok())
            state.SkipWithError("write failed");
    }
    table.settle();
    if (save.rows.size() != state.range(0) || srtfile::read_cues(save.path).cues.size() != save.rows.size())
        state.SkipWithError("the file does not hold the rows");
    state.counters["rows"] = double(save.rows.size());
}
BENCHMARK(BM_CoalescedSaveWrite)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The save each edit made before: rows rebuilt, bytes built and written on this thread.
void BM_EditSynchronousSave(benchmark::State &state)
{
    Table table(int(state.range(0)));
    if (!filled(state, table))
        return;
    table.settle();
    QFile::remove(table.working_copy());  // the file the saves below write
    for (auto _ : state)
        table.syncSave();
    if (srtfile::read_cues(table.working_copy()).cues.size() != state.range(0))
        state.SkipWithError("the rows were not saved");
}
BENCHMARK(BM_EditSynchronousSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The workbench translating rows at the local model's pace: writes of the whole list per row.
void BM_WorkbenchWritesPerTranslatedRow(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("asr_subtitle.srt")));
    f.open(QIODevice::WriteOnly);
    f.write(benchtext::bilingualSrt(rows));
    f.close();
    const QVariantMap record{{QStringLiteral("vid"), QStringLiteral("bench")},
                             {QStringLiteral("draftdir"), dir.path()},
                             {QStringLiteral("file_name"), QStringLiteral("film")}};
    VideoView page(nullptr, record);
    page._init_start();
    page.add_iteminfo(record);
    if (!wait_until([&] { return !subtitleload::reading(page) && page.table()->rowCount() == rows; })) {
        state.SkipWithError("the workbench's table was not filled");
        return;
    }
    constexpr int kTranslated = 40;
    double writes = 0;
    for (auto _ : state) {
        const int before = page.save_queue()->writes();
        for (int r = 0; r < kTranslated; ++r) {
            page.table()->item(r, 1)->setText(QString::number(r));
            page.up_subcachepath();
            // Rows arrive a few each second from a fast model.
            const qint64 until = QDateTime::currentMSecsSinceEpoch() + 100;
            while (QDateTime::currentMSecsSinceEpoch() < until)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        page.save_queue()->flush(kFlushWaitMs);
        writes = double(page.save_queue()->writes() - before) / kTranslated;
    }
    if (writes == 0)
        state.SkipWithError("no translated row was written");
    state.counters["writes_per_row"] = writes;
}
BENCHMARK(BM_WorkbenchWritesPerTranslatedRow)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

QByteArray read_all(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An editor opened on `rows` rows: the edit of a row's cell as the user makes it, and the file
// the edit is saved to.
struct Editor {
    std::shared_ptr<void> keep;
    QTableWidget *grid = nullptr;
    std::function<void(int, const QString &)> edit;
    SubtitleSaveStep *step = nullptr;
    QString target;
    bool filled = false;
};

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Whether `page` opened its `rows` rows in `grid` and has done what it left to do between events
// after them (the fill, the read of the grid ahead of the first edit).
bool opened(const QObject &page, QTableWidget *grid, int rows)
{
    return grid && wait_until([&] {
        return !subtitleload::reading(page) && grid->rowCount() == rows && !GridRowSync::of(*grid).reading_ahead();
    });
}

template <typename Grid>
void edit_cell(Grid *grid, int column, int row, const QString &text)
{
    grid->item(row, column)->setText(text);
}

// Each opening below runs `making` once the editor's file is written (the subtitle table writes its
// own as it is made), as its page is about to be made.
Editor open_table(const QTemporaryDir &, int rows, const std::function<void()> &making)
{
    making();
    auto table = std::make_shared<Table>(rows);
    Editor e;
    e.filled = table->filled;
    e.grid = table->grid();
    e.step = &table->step();
    e.target = table->working_copy();
    e.edit = [t = table.get()](int row, const QString &text) { t->edit(row, text, false); };
    e.keep = table;
    return e;
}

Editor open_workbench(const QTemporaryDir &dir, int rows, const std::function<void()> &making)
{
    write_file(dir.filePath(QStringLiteral("asr_subtitle.srt")), benchtext::bilingualSrt(rows));
    making();
    const QVariantMap record{{QStringLiteral("vid"), QStringLiteral("bench")},
                             {QStringLiteral("draftdir"), dir.path()},
                             {QStringLiteral("file_name"), QStringLiteral("film")}};
    auto page = std::make_shared<VideoView>(nullptr, record);
    page->_init_start();
    page->add_iteminfo(record);
    auto *grid = page->findChild<DubTableWidget *>();
    Editor e;
    e.filled = opened(*page, grid, rows);
    e.grid = grid;
    e.step = page->findChild<SubtitleSaveStep *>();
    e.target = dir.filePath(QStringLiteral("asr_subtitle.srt"));
    e.edit = [grid](int row, const QString &text) { edit_cell(grid, 0, row, text); };
    e.keep = page;
    return e;
}

Editor open_dubbing(const QTemporaryDir &dir, int rows, const std::function<void()> &making)
{
    write_file(dir.filePath(QStringLiteral("film.srt")), benchtext::bilingualSrt(rows));
    making();
    auto view = std::make_shared<DubView>(
        nullptr, QVariantMap{{QStringLiteral("vid"), QStringLiteral("bench")},
                             {QStringLiteral("draftdir"), dir.path()},
                             {QStringLiteral("flow_srt_path"), dir.filePath(QStringLiteral("up_srt_path.srt"))}});
    view->init_tables();
    view->_load_segments(dir.filePath(QStringLiteral("film.srt")));
    auto *grid = view->findChild<DubTableWidget *>();
    Editor e;
    e.filled = opened(*view, grid, rows);
    e.grid = grid;
    e.step = view->findChild<SubtitleSaveStep *>();
    e.target = QDir(dir.path()).filePath(draftfiles::srt_dub_data);
    e.edit = [grid](int row, const QString &text) { edit_cell(grid, 0, row, text); };
    e.keep = view;
    return e;
}

Editor open_transcription(const QTemporaryDir &dir, int rows, const std::function<void()> &making)
{
    write_file(dir.filePath(QStringLiteral("asr_subtitle.srt")), benchtext::bilingualSrt(rows));
    making();
    auto view = std::make_shared<AsrView>(nullptr, QVariantMap{{QStringLiteral("vid"), QStringLiteral("bench")},
                                                               {QStringLiteral("draftdir"), dir.path()}});
    view->_init_start();
    view->add_iteminfo(view->record());
    auto *grid = view->findChild<SubTableWidget *>();
    Editor e;
    e.filled = opened(*view, grid, rows);
    e.grid = grid;
    e.step = view->findChild<SubtitleSaveStep *>();
    e.target = view->transcription_file();
    e.edit = [grid](int row, const QString &text) { edit_cell(grid, 2, row, text); };
    e.keep = view;
    return e;
}

using Open = Editor (*)(const QTemporaryDir &, int, const std::function<void()> &);
const Open kOpens[] = {open_table, open_workbench, open_dubbing, open_transcription};

// Each editor's whole edit path: the cell set as the user's edit sets it, the page bringing its
// rows in step, the request. range(0): the editor (the subtitle table, the workbench, dubbing,
// transcription); range(1) = 0: each edit's write is due at once; 1: edits back to back, each while
// the last one's write runs or waits. Fails unless the last edit reached the editor's file.
// ui_cpu_ms: the interface thread's CPU time of one edit.
void BM_EditorEditPath(benchmark::State &state)
{
    constexpr int kRows = 100000;
    QTemporaryDir dir;
    const Editor editor = kOpens[state.range(0)](dir, kRows, [] {});
    if (!editor.filled || !editor.step) {
        state.SkipWithError("the editor's grid was not filled");
        return;
    }
    const bool back_to_back = state.range(1) != 0;
    // The first edit after the load, told apart from the edits after it: the fill left the page's
    // rows in step with the grid, so it too reads only its own row.
    int n = 0;
    QString text = QStringLiteral("edit%1").arg(++n);
    EditClock first;
    first.time([&] { editor.edit(n % 100, text); });
    state.counters["first_edit_ui_cpu_ms"] = benchmark::Counter(first.cpu * 1000.0);
    EditClock clock;
    for (auto _ : state) {
        if (!back_to_back) {
            state.PauseTiming();
            while (editor.step->running() || editor.step->pending())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(SubtitleSaveStep::kIntervalMs);  // so that this edit's write is due at once
            state.ResumeTiming();
        }
        text = QStringLiteral("edit%1").arg(++n);
        clock.time([&] { editor.edit(n % 100, text); });
    }
    editor.step->flush(kFlushWaitMs);
    if (!read_all(editor.target).contains(text.toUtf8()))
        state.SkipWithError("the last edit was not written");
    clock.report(state);
}
BENCHMARK(BM_EditorEditPath)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// The interface thread's longest stretch without turning its event loop from its making on: a
// timer due at every turn notes the gaps between its runs.
class LongestStretch {
public:
    LongestStretch()
    {
        m_clock.start();
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_turns;
        });
        m_tick.start();
    }
    double longest_ms() const { return double(m_longest) / 1e6; }
    int turns() const { return m_turns; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_turns = 0;
};

// The first edits of each editor once it has loaded 100,000 rows: the first, then two at once after
// it (the first write taking its copy of the rows, then a change waiting for that write), each the
// cell set as the user's edit sets it. Each iteration opens the editor afresh. range(0): the editor
// as in BM_EditorEditPath. first_*: the first edit's interface-thread CPU time, wall time (and
// instructions where counted); next_*: the two after it; open_longest_ms: the interface thread's
// longest stretch without an event-loop turn while the file opened (its making, read, fill and
// what the page did after), the worst iteration. Fails unless the last edit reached the editor's
// file, or when the event loop never turned while the file opened.
void BM_FirstEditsAfterALoad(benchmark::State &state)
{
    constexpr int kRows = 100000;
    EditClock first;
    EditClock next;
    int n = 0;
    double open_longest_ms = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::optional<LongestStretch> opening;
        const Editor editor = kOpens[state.range(0)](dir, kRows, [&] { opening.emplace(); });
        if (!editor.filled || !editor.step) {
            state.SkipWithError("the editor's grid was not filled");
            return;
        }
        if (!opening || opening->turns() == 0) {
            state.SkipWithError("the event loop never turned while the file opened");
            return;
        }
        open_longest_ms = std::max(open_longest_ms, opening->longest_ms());
        opening.reset();
        // The user's edit comes once the event loop has turned: what the load let go of is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const int writes_before = editor.step->writes();
        QString text;
        const auto edit = [&] {
            text = QStringLiteral("edit%1").arg(++n);
            editor.edit(n % 100, text);
        };
        double wall = first.time(edit);
        wall += next.time(edit);
        wall += next.time(edit);
        state.SetIterationTime(wall);
        // Written, under way or waiting for the interval after a write the load made.
        const bool writing = editor.step->writes() > writes_before || editor.step->pending();
        editor.step->flush(kFlushWaitMs);
        if (!writing || !read_all(editor.target).contains(text.toUtf8())) {
            state.SkipWithError("the edits were not written");
            return;
        }
    }
    first.report(state, "first_");
    next.report(state, "next_");
    state.counters["open_longest_ms"] = benchmark::Counter(open_longest_ms);
}
BENCHMARK(BM_FirstEditsAfterALoad)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return run_widget_benchmarks(argc, argv);
}
