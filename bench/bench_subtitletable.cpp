// Speed of the subtitle translation editor at a long film's size: loading a bilingual file
// into its grid, and the bookkeeping of a translation run for each result, which must not
// grow with the number of rows.
#include "widgetbenchmain.h"
#include "benchtext.h"
#include "component/tables/subtablewidget.h"
#include "component/subtitletable/subtitletable.h"
#include "config/appglobal.h"
#include "views/home/llmconfig.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The editor in its busy view, as after a start, without a worker: the step hands it rows that
// are already matched to the run.
class RunningTable final : public SubtitleTable {
public:
    RunningTable() : SubtitleTable(nullptr, {{QStringLiteral("vid"), QStringLiteral("bench")}}) { _start_init(); }
    void beginRun()
    {
        zimuCount = _SubTableWidget->rowCount();
        _hide_fanyibutton();
    }
};

struct Editor {
    explicit Editor(int rows)
    {
        appglobal.llmconfig = builtin_llmconfig(true);
        QFile f(dir.filePath(QStringLiteral("film.srt")));
        f.open(QIODevice::WriteOnly);
        f.write(benchtext::bilingualSrt(rows));
        f.close();
        table.file_path = f.fileName();
        table.srt_filepath = dir.filePath(QStringLiteral("trans_srt.srt"));
        table.resize(1200, 800);
        table.show();
        QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    RunningTable table;
};

void BM_LoadBilingual5000(benchmark::State &state)
{
    Editor editor(5000);
    for (auto _ : state) {
        editor.table.init_data();
        QCoreApplication::processEvents();  // the deferred layout and the first paint
    }
    state.counters["rows"] = editor.table._SubTableWidget->rowCount();
}
BENCHMARK(BM_LoadBilingual5000)->Unit(benchmark::kMillisecond);

// One streamed result: the cell, the selection, the progress; the save waits for its interval.
void BM_RowResult(benchmark::State &state)
{
    Editor editor(int(state.range(0)));
    editor.table.init_data();
    editor.table.beginRun();
    int row = 0;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        editor.table._trans_row_item(row, QStringLiteral("译文"));
        row = (row + 1) % rows;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowResult)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One batch of 100 plain results.
void BM_BatchResult(benchmark::State &state)
{
    Editor editor(int(state.range(0)));
    editor.table.init_data();
    editor.table.beginRun();
    editor.table.batch_size = 100;
    QList<TranslationJob::Answer> batch;
    for (int r = 0; r < 100; ++r)
        batch.append({r, QStringLiteral("译文")});
    for (auto _ : state)
        editor.table._trans_row_batch(0, batch);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BatchResult)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return run_widget_benchmarks(argc, argv);
}
