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
    // Whether the last paint left any of the text's pixels in the picture.
    bool painted() const
    {
        for (int y = 0; y < picture.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(line[x]) != 0)
                    return true;
            }
        }
        return false;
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
    if (!preview.painted())
        state.SkipWithError("no text was painted");
}
BENCHMARK(BM_OverlayRepaintSameText)->Unit(benchmark::kMicrosecond);

void BM_OverlayNewText(benchmark::State &state)
{
    Preview preview;
    preview.paint();  // the first text's picture, which a new text must not reuse
    const int renders_before = preview.label.renders();
    int n = 0;
    for (auto _ : state) {
        preview.label.set_text(QStringLiteral("这是第%1行的译文\nLine %1 of the film").arg(++n % 1000));
        preview.paint();
    }
    // Each new text is laid out and drawn afresh, not the picture of the last one reused.
    if (preview.label.renders() - renders_before != state.iterations() || !preview.painted())
        state.SkipWithError("the new texts were not painted");
}
BENCHMARK(BM_OverlayNewText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return run_widget_benchmarks(argc, argv);
}
