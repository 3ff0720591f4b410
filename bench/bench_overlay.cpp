// The workbench's subtitle preview over the video: a repaint of the text it shows (the video and
// the page repaint beneath it many times per row), and a row change that brings a new text.
#include "widgetbenchmain.h"
#include "component/videoview/subtitleoverlaylabel.h"

#include <QImage>
#include <QVariantMap>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

struct Preview {
    Preview()
    {
        screen.resize(1280, 720);
        label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("这是第一行的译文\nThe first line")},
                                               {QStringLiteral("font_size"), 48},
                                               {QStringLiteral("outline_color_hex"), QStringLiteral("#000000")},
                                               {QStringLiteral("outline_width"), 3}});
        picture = QImage(label.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint()
    {
        picture.fill(Qt::transparent);
        label.render(&picture);
    }
    QWidget screen;
    SubtitleOverlayLabel label{&screen};
    QImage picture;
};

void BM_OverlayRepaintSameText(benchmark::State &state)
{
    Preview preview;
    for (auto _ : state)
        preview.paint();
}
BENCHMARK(BM_OverlayRepaintSameText)->Unit(benchmark::kMicrosecond);

void BM_OverlayNewText(benchmark::State &state)
{
    Preview preview;
    int n = 0;
    for (auto _ : state) {
        preview.label.set_text(QStringLiteral("这是第%1行的译文\nLine %1 of the film").arg(++n % 1000));
        preview.paint();
    }
}
BENCHMARK(BM_OverlayNewText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return run_widget_benchmarks(argc, argv);
}
