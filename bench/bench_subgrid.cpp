// Speed of the subtitle grid at the size of a long film's subtitles (5,000 lines), shown
// offscreen as in an editor page.
#include "component/tables/actiongroupwidget.h"
#include "component/tables/subtablewidget.h"
#include "config/appglobal.h"
#include "utils/messages/message.h"
#include "utils/records/subtitlesplit.h"

#include "kit/messagebox.h"
#include "kit/toolbutton.h"

#include "benchtext.h"
#include "benchwait.h"
#include "widgetbenchmain.h"

#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times filling, searching, editing, splitting, deleting and refitting the rows of a subtitle
// table widget holding 5,000 rows. Each benchmark builds its own ShownGrid and fills it through
// load(), which is itself the timed work in BM_GridLoad and untimed setup in the others. The split
// and delete loops bring the row count back to kRows while the timer is paused, because their
// success tests compare against that count. After its loop each benchmark checks that the work
// took effect and otherwise reports an error instead of a time.
constexpr int kRows = 5000;

using benchtext::sentence;

// Adds rows to what the grid already holds, so a caller that wants exactly `rows` of them must
// pass an empty grid. The fixed seed gives every benchmark the same sentences, and the grid's own
// signals stay blocked until the function returns.
void load(SubTableWidget &grid, int rows)
{
    std::mt19937 rng(11);
    const QSignalBlocker quiet(grid);
    for (int r = 0; r < rows; ++r) {
        // Row 3725 gets 3725 / 60 % 60 = 2 minutes and 3725 % 60 = 5 seconds, so 00:02:05,000 to
        // 00:02:05,900. The hour stays 00, so the times start over at row 3600.
        grid.add_data(QStringLiteral("00:%1:%2,000").arg(r / 60 % 60, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0')),
                      QStringLiteral("00:%1:%2,900").arg(r / 60 % 60, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0')),
                      sentence(rng), QStringLiteral("translation of line %1 with a keyword%2").arg(r).arg(r % 50 ? "" : " needle"));
    }
}

// Counts the paints of the grid's rows.
class PaintCount final : public QObject {
public:
    // Returning false lets the paint go on to the viewport; returning true would swallow it and
    // the grid would stay blank.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

struct ShownGrid {
    ShownGrid()
    {
        grid.resize(1200, 800);
        grid.show();
        QCoreApplication::processEvents();
        // Installed after the first round of events, so paints delivered while the window first
        // shows are not counted. The filter sits on the viewport because a scroll area draws its
        // contents there.
        grid.viewport()->installEventFilter(&painted);
    }
    SubTableWidget grid;
    PaintCount painted;
};

class Confirm final : public MessageSink {
public:
    // Answers at once with 1, as waiting for a user would stall the run.
    int exec(kit::MessageBox &) override { return 1; }
};

void BM_GridLoad(benchmark::State &state)
{
    ShownGrid shown;
    int paints_before = 0;
    bool painted = false;
    for (auto _ : state) {
        state.PauseTiming();
        shown.grid.setRowCount(0);
        QCoreApplication::processEvents();
        // Read after the emptied grid has handled its events, so that a paint of the empty grid is
        // not taken for the first paint of the filled one.
        paints_before = shown.painted.paints;
        state.ResumeTiming();
        load(shown.grid, kRows);
        // The deferred layout, the rows in view sized, up to the first paint of the filled grid.
        painted = wait_until([&] { return shown.painted.paints > paints_before; }, 10);
    }
    // rowAt() gives -1 when no row lies at the top; the test below rules that out before it asks
    // row_fitted().
    const int top = shown.grid.rowAt(0);
    if (shown.grid.rowCount() != kRows || top < 0 || !shown.grid.row_fitted(top))
        state.SkipWithError("the grid was not filled and sized");
    else if (!shown.grid.isVisible() || !painted)
        state.SkipWithError("the filled grid was not painted");
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);

void BM_GridSearch(benchmark::State &state)
{
    ShownGrid shown;
    load(shown.grid, kRows);
    // With Arg 1 the word is in rows 0, 50, up to 4950, so exactly 5000 / 50 = 100 rows must
    // match. With Arg 0 the check asks only for some match.
    const QString kw = state.range(0) ? QStringLiteral("needle") : QStringLiteral("的");
    SubTableWidget::SearchResult found;
    for (auto _ : state) {
        found = shown.grid.perform_search(kw, QStringLiteral("全文"), false);
        benchmark::DoNotOptimize(found);
    }
    // The rare word is in every 50th row's translation.
    if (found.total == 0 || (state.range(0) && found.rows != kRows / 50))
        state.SkipWithError("the search did not find the keyword's rows");
}
BENCHMARK(BM_GridSearch)->Arg(1)->Arg(0)->ArgName("rare")->Unit(benchmark::kMillisecond);

void BM_GridEditOneCell(benchmark::State &state)
{
    ShownGrid shown;
    load(shown.grid, kRows);
    shown.grid.selectRow(kRows / 2);
    int n = 0;
    QString text;
    for (auto _ : state) {
        // The counter makes each text new, so every iteration is a real change and the check after
        // the loop can tell the last edit from earlier ones.
        text = QStringLiteral("改过的字幕 %1").arg(++n);
        shown.grid.item(kRows / 2, 2)->setText(text);
        // Kept inside the timing so that layout and repaint work queued by the edit is measured
        // too.
        QCoreApplication::processEvents();
    }
    if (shown.grid.item(kRows / 2, 2)->text() != text)
        state.SkipWithError("the edited cell does not hold its text");
}
BENCHMARK(BM_GridEditOneCell)->Unit(benchmark::kMillisecond);

void BM_GridSplitOneRow(benchmark::State &state)
{
    ShownGrid shown;
    load(shown.grid, kRows);
    const int row = kRows / 2;
    int splits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.grid.selectRow(row);
        state.ResumeTiming();
        namespace split = records::subtitle_split;
        shown.grid._up_cut_data(split::result(split::line(QStringLiteral("前半句"), QString(), 1000, 1500),
                                              split::line(QStringLiteral("后半句"), QString(), 1500, 2000)));
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Tests both the extra row and the second half's text just below the split row, as a row
        // count alone would also accept a misplaced or empty row.
        const bool in_two = shown.grid.rowCount() == kRows + 1 && shown.grid._trimmed_text(row + 1, 2) == QStringLiteral("后半句");
        splits += in_two ? 1 : 0;
        // Takes the second half out again. Without this the next iteration would start at kRows +
        // 1 and its test would fail.
        shown.grid.removeRow(row + 1);
        state.ResumeTiming();
    }
    if (splits != state.iterations())
        state.SkipWithError("the row was not split in two");
}
BENCHMARK(BM_GridSplitOneRow)->Unit(benchmark::kMillisecond);

void BM_GridDeleteOneRow(benchmark::State &state)
{
    QWidget window;
    // The global points at a local widget, so it must be cleared before this function returns, as
    // is done after the loop.
    appglobal.app_self = &window;
    Confirm confirm;
    const ScopedMessageSink scope(confirm);
    ShownGrid shown;
    load(shown.grid, kRows);
    int deletes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.grid.selectRow(kRows / 2);
        state.ResumeTiming();
        shown.grid.hover_widget->btn_delete->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        deletes += shown.grid.rowCount() == kRows - 1 ? 1 : 0;
        // Brings the count back to kRows, which the kRows - 1 test of the next iteration relies
        // on.
        shown.grid.add_data(QStringLiteral("00:00:00,000"), QStringLiteral("00:00:01,000"), QStringLiteral("x"));
        state.ResumeTiming();
    }
    appglobal.app_self = nullptr;
    if (deletes != state.iterations())
        state.SkipWithError("the row was not deleted");
}
BENCHMARK(BM_GridDeleteOneRow)->Unit(benchmark::kMillisecond);

// What the grid avoids: fitting every row's height after a change.
void BM_GridRefitEveryRow(benchmark::State &state)
{
    ShownGrid shown;
    load(shown.grid, kRows);
    // The last row made as short as the grid allows: the refit must bring it back to its text.
    const int shortest = shown.grid.verticalHeader()->minimumSectionSize();
    // Only the first iteration finds this row too short; later ones measure a refit of rows that
    // already fit.
    shown.grid.setRowHeight(kRows - 1, shortest);
    for (auto _ : state)
        shown.grid.resizeRowsToContents();
    if (shown.grid.rowCount() != kRows || shown.grid.rowHeight(kRows - 1) <= shortest)
        state.SkipWithError("the rows were not fitted");
}
BENCHMARK(BM_GridRefitEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return run_widget_benchmarks(argc, argv); }
