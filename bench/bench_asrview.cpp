// Speed of the transcription view at the size of a long recording's transcript (5,000 lines):
// filling the grid from the file, and finding the playing row on each position report.
#include "component/asrview/asrview.h"
#include "config/appglobal.h"
#include "formats/srttime.h"
#include "utils/subtitle/rowtimeline.h"

#include "benchtext.h"
#include "benchwait.h"
#include "widgetbenchmain.h"
#include "component/steps/subtitleload.h"
#include "component/tables/subtablewidget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <random>

namespace {

constexpr int kRows = 5000;

using benchtext::sentence;

// Back-to-back lines of 2.5 s with 0.5 s gaps.
QList<RowTimeline::Span> spans(int rows)
{
    QList<RowTimeline::Span> out;
    for (int r = 0; r < rows; ++r)
        out.append({qint64(r) * 3000, qint64(r) * 3000 + 2500, r});
    return out;
}

QByteArray transcript(int rows)
{
    std::mt19937 rng(5);
    QByteArray out;
    for (const RowTimeline::Span &s : spans(rows)) {
        out += QByteArray::number(s.row + 1) + '\n';
        out += (srttime::format_timestamp(double(s.start)) + QStringLiteral(" --> ") +
                srttime::format_timestamp(double(s.end)) + QLatin1Char('\n') + sentence(rng) + QStringLiteral("\n\n"))
                   .toUtf8();
    }
    return out;
}

// A shown view of a draft whose "asr_subtitle.srt" holds the transcript.
struct ShownView {
    ShownView()
    {
        QDir().mkpath(folder.path());
        QFile file(folder.filePath(QStringLiteral("asr_subtitle.srt")));
        file.open(QIODevice::WriteOnly);
        file.write(transcript(kRows));
        file.close();
        view = std::make_unique<AsrView>(nullptr, QVariantMap{{QStringLiteral("vid"), QStringLiteral("bench")},
                                                              {QStringLiteral("draftdir"), folder.path()}});
        view->_init_start();
        view->resize(1235, 800);
        view->show();
        // Opened as the page opens a draft; each timed fill then reads the same file again.
        view->add_iteminfo(view->record());
        opened = wait_until([&] { return !subtitleload::reading(*view) && view->subtitle_table()->rowCount() == kRows; });
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    std::unique_ptr<AsrView> view;
    bool opened = false;
};

// Read, parse and fill, up to the first paint of the filled grid.
void BM_AsrViewFill(benchmark::State &state)
{
    ShownView shown;
    if (!shown.opened) {
        state.SkipWithError("the draft did not open");
        return;
    }
    for (auto _ : state) {
        shown.view->init_data();
        // The read is off this thread: the fill comes when it has ended.
        if (!wait_until([&] { return !subtitleload::reading(*shown.view) && shown.view->subtitle_table()->rowCount() == kRows; })) {
            state.SkipWithError("the grid was not filled");
            break;
        }
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(shown.view->subtitle_table()->rowCount());
}
BENCHMARK(BM_AsrViewFill)->Unit(benchmark::kMillisecond);

// One position report during list playback: the lookup the handler makes.
void BM_RowAtPosition(benchmark::State &state)
{
    const RowTimeline timeline(spans(int(state.range(0))));
    std::mt19937 rng(3);
    const qint64 length = state.range(0) * 3000;
    for (auto _ : state)
        benchmark::DoNotOptimize(timeline.row_at(qint64(rng() % quint64(length))));
    // The middle row plays from its start; nothing plays in the gap after it.
    const int middle = int(state.range(0) / 2);
    if (timeline.row_at(qint64(middle) * 3000) != middle || timeline.row_at(qint64(middle) * 3000 + 2700))
        state.SkipWithError("the lookup does not find the playing row");
}
BENCHMARK(BM_RowAtPosition)->Arg(500)->Arg(5000)->Arg(50000);

// Building the lookup once per list start.
void BM_RowTimelineBuild(benchmark::State &state)
{
    const QList<RowTimeline::Span> list = spans(kRows);
    std::optional<RowTimeline> built;
    for (auto _ : state) {
        built.emplace(list);
        benchmark::DoNotOptimize(built->isEmpty());
    }
    if (!built || built->row_at(qint64(kRows / 2) * 3000) != kRows / 2)
        state.SkipWithError("the lookup was not built");
}
BENCHMARK(BM_RowTimelineBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return run_widget_benchmarks(argc, argv); }
