// The dubbing editor at a long film's size: filling the segment table with 1,000 segments
// (target: under 300 ms), how often a run of 1,000 results rewrites the draft file (target:
// a bounded number, not once per row) and cutting 1,000 reference clips from a two-hour
// recording (target: the recording is read in a stream, peak memory under 200 MB).
#include "widgetbenchmain.h"
#include "benchwait.h"
#include "threadclock.h"
#include "component/dubview/dubview.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "component/tables/dubsubtablewidget.h"
#include "config/appglobal.h"
#include "server/engine/refaudio.h"
#include "server/steps/rowreportbatch.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/jsonmanager.h"
#include "utils/records/draftfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sndfile.h>


namespace {

QList<srtrow::srt_row> segments(int count)
{
    QList<srtrow::srt_row> rows;
    for (int i = 0; i < count; ++i) {
        srtrow::srt_row row;
        row.row = i;
        const QString at = QStringLiteral("%1:%2:%3").arg(i / 3600, 2, 10, QLatin1Char('0'))
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        row.start = at + QStringLiteral(",000");
        row.end = at + QStringLiteral(",900");
        row.text = QStringLiteral("这是第%1条需要配音的字幕，内容稍长一些 line %1").arg(i);
        row.has_dub_keys = true;
        rows << row;
    }
    return rows;
}

struct Editor {
    Editor()
    {
        appglobal.app_self = &window;
        view = new DubView(&window, {{QStringLiteral("vid"), QStringLiteral("bench")},
                                     {QStringLiteral("draftdir"), dir.path()},
                                     {QStringLiteral("flow_srt_path"), dir.filePath(QStringLiteral("up_srt_path.srt"))}});
        view->init_tables();
        view->resize(1212, 700);
        window.resize(1300, 800);
        window.show();
        // The segments come as a draft opened again finds them: in its row list.
        ojson::Value list = ojson::Value::array();
        for (const srtrow::srt_row &row : segments(1000))
            list.append(row.toJson());
        loaded = JsonManager(dir.filePath(draftfiles::srt_dub_data)).add_all_json(list) && view->_load_segments(QString()) &&
                 wait_until([this] { return view->dub_table()->rowCount() == 1000; });
    }
    ~Editor() { appglobal.app_self = nullptr; }
    QString clip(int row) const { return dir.filePath(QStringLiteral("success_cut/%1.wav").arg(row)); }
    // Whether every segment holds its dubbed clip, as the run's results reported them.
    bool all_dubbed() const
    {
        const QList<srtrow::srt_row> &rows = view->segments();
        for (const srtrow::srt_row &row : rows) {
            if (!row.state || row.successpath != clip(row.row))
                return false;
        }
        return rows.size() == 1000;
    }
    QTemporaryDir dir;
    QWidget window;
    DubView *view;
    bool loaded = false;
};

void BM_FillTable1000(benchmark::State &state)
{
    Editor editor;
    for (auto _ : state) {
        editor.view->init_data();
        QApplication::processEvents();
    }
    if (!editor.loaded || editor.view->dub_table()->rowCount() != 1000 || editor.view->segments().size() != 1000)
        state.SkipWithError("the table was not filled");
    state.counters["rows"] = double(editor.view->dub_table()->rowCount());
}
BENCHMARK(BM_FillTable1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Results arrive as queued signals; the event loop runs between them as it does in the program.
void BM_RunOf1000RowsDraftWrites(benchmark::State &state)
{
    Editor editor;
    if (!editor.loaded) {
        state.SkipWithError("the segments were not loaded");
        return;
    }
    int writes = 0;
    for (auto _ : state) {
        const int before = editor.view->save_queue()->writes();
        DubRunPresenter &reports = editor.view->dub_panel()->dub_presenter();
        reports.dub_run_started();
        for (int row = 0; row < 1000; ++row) {
            reports.dub_row_dubbed(row, editor.clip(row));
            QApplication::processEvents();
        }
        reports.dub_run_stopped();
        while (editor.view->save_queue()->running() || editor.view->save_queue()->pending())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        writes = editor.view->save_queue()->writes() - before;
    }
    // The draft's row list on disk ends with the last row's clip.
    QFile draft(editor.dir.filePath(draftfiles::srt_dub_data));
    const bool written = draft.open(QIODevice::ReadOnly) && draft.readAll().contains(editor.clip(999).toUtf8());
    if (writes == 0 || !editor.all_dubbed() || !written)
        state.SkipWithError("the run's results were not written to the draft");
    state.counters["draft_writes_per_run"] = writes;
}
BENCHMARK(BM_RunOf1000RowsDraftWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

double thread_cpu_ms() { return thread_cpu_seconds() * 1e3; }

// A fast run's 1,000 results, one a millisecond, through the run's row batching (argument: its
// interval; 0 hands each row on at once), into the shown editor's hooks. Counts the user
// interface thread's CPU time, painting included.
void BM_RunOf1000RowsUiWork(benchmark::State &state)
{
    Editor editor;
    editor.view->init_data();
    RowReportBatch batch(int(state.range(0)), nullptr);
    DubRunPresenter &reports = editor.view->dub_panel()->dub_presenter();
    QObject::connect(&batch, &RowReportBatch::row_done, editor.view,
                     [&reports](int row, const QString &clip) { reports.dub_row_dubbed(row, clip); });
    double ui_ms = 0;
    for (auto _ : state) {
        reports.dub_run_started();
        QApplication::processEvents();
        int next = 0;
        QTimer feed;
        feed.setInterval(1);
        QObject::connect(&feed, &QTimer::timeout, &feed, [&] {
            if (next < 1000) {
                batch.add(next, editor.clip(next), true);
                ++next;
            }
        });
        const double before = thread_cpu_ms();
        feed.start();
        while (next < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        batch.flush();
        QApplication::processEvents();
        ui_ms = thread_cpu_ms() - before;
        reports.dub_run_stopped();
    }
    if (!editor.all_dubbed())
        state.SkipWithError("the results did not reach the editor");
    state.counters["ui_cpu_ms"] = ui_ms;
}
BENCHMARK(BM_RunOf1000RowsUiWork)->Arg(0)->Arg(50)->ArgName("batch_ms")->Unit(benchmark::kMillisecond)->Iterations(2);

// Peak resident memory since the last reset, in MB.
double peak_rss_mb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void reset_peak_rss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Two hours of 8 kHz mono 16-bit sound (115 MB on disk, 230 MB as floats), written in pieces.
QString two_hour_recording(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("two_hours.wav"));
    refaudio::WavWriter out(path, 8000, 1, SF_FORMAT_PCM_16);
    std::vector<float> second(8000);
    for (int s = 0; s < 2 * 3600; ++s) {
        for (int i = 0; i < 8000; ++i)
            second[size_t(i)] = float(((s * 8000 + i) % 200) - 100) / 200.0f;
        out.write(second);
    }
    return path;
}

void BM_Cut1000ReferenceClips(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString recording = two_hour_recording(dir);
    QList<srtrow::srt_row> rows;
    for (int i = 0; i < 1000; ++i) {
        srtrow::srt_row row;
        const int at = i * 7;  // spread over the two hours
        row.start = QStringLiteral("%1:%2:%3,000").arg(at / 3600, 2, 10, QLatin1Char('0'))
                        .arg(at / 60 % 60, 2, 10, QLatin1Char('0')).arg(at % 60, 2, 10, QLatin1Char('0'));
        row.end = QStringLiteral("%1:%2:%3,500").arg((at + 2) / 3600, 2, 10, QLatin1Char('0'))
                      .arg((at + 2) / 60 % 60, 2, 10, QLatin1Char('0')).arg((at + 2) % 60, 2, 10, QLatin1Char('0'));
        rows << row;
    }
    double peak = 0;
    for (auto _ : state) {
        reset_peak_rss();
        const bool ok = refaudio::crop_and_resample(rows, recording, dir.filePath(QStringLiteral("clips")), 16000);
        peak = peak_rss_mb();
        if (!ok)
            state.SkipWithError("cutting failed");
    }
    // 2.5 s at 16 kHz, 16-bit: the last clip must hold its sound, not a header alone.
    const QDir clips(dir.filePath(QStringLiteral("clips")));
    if (clips.entryList({QStringLiteral("*.wav")}, QDir::Files).size() != rows.size() ||
        QFileInfo(clips.filePath(QStringLiteral("999.wav"))).size() < 2 * 16000 * 2)
        state.SkipWithError("the clips were not all written");
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_Cut1000ReferenceClips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) { return run_widget_benchmarks(argc, argv); }
