// The burn-in as it looks: a real ffmpeg run of the export job on a black video, one picture
// taken from the result and looked at. Both lines of a two-line row show in every layout, and a
// row in <i> tags burns in italics with no tag to be seen; a row's one text shows alike in every
// layout; a named font colour burns in colour; "<fourth>" shows as typed. VESK_FRAME_DIR keeps the
// pictures.
#include "config/appglobal.h"
#include "server/export/videoexportworker.h"
#include "support/exportfixture.h"
#include "support/testsupport.h"
#include "utils/media/utils_app.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace exportfixture;

namespace {

QVariantMap style(int styleindex, bool italic)
{
    return {{"font_name", "Noto Sans CJK SC"}, {"font_size", 60},    {"color_hex", "#ffffff"},
            {"bg_color_hex", ""},              {"outline_color_hex", "#000000"}, {"outline_width", 2},
            {"margin_v", 30},                  {"alignment", 2},      {"styleindex", styleindex}, {"is_italic", italic}};
}

QVariantList oneRow(const QString &text, const QString &translation)
{
    return {QVariantMap{{"row", 0}, {"start", "00:00:00,000"}, {"end", "00:00:02,000"}, {"text", text}, {"translation", translation}}};
}

// The rows holding lit pixels, as runs: one per line of text shown.
int text_bands(const QImage &frame)
{
    int bands = 0;
    bool in_band = false;
    for (int y = 0; y < frame.height(); ++y) {
        bool lit = false;
        for (int x = 0; x < frame.width() && !lit; ++x)
            lit = qGray(frame.pixel(x, y)) > 160;
        if (lit && !in_band)
            ++bands;
        in_band = lit;
    }
    return bands;
}

// The share of pixels that are clearly red.
double red_share(const QImage &frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            count += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    return double(count) / (frame.width() * frame.height());
}

// The share of pixels of `a` and `b` that differ clearly.
double differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return double(count) / (a.width() * a.height());
}

}  // namespace

class TestBurnInFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoLinesInEveryLayout_data();
    void twoLinesInEveryLayout();
    void italicTagsBurnAsItalics();
    void oneTextAloneInEveryLayout();
    void namedFontColourBurnsInColour();
    void textLikeATagBurnsAsTyped();

private:
    // The burned video's picture at 1 s; a null image when the export failed.
    QImage burn(const QString &name, const QVariantList &rows, const QVariantMap &style);
    QTemporaryDir dir{testsupport::testHome() + "/burnXXXXXX"};
    QString video;
};

void TestBurnInFrames::initTestCase()
{
    appglobal.servicedir.clear();
    utils_app.temppath = dir.filePath("temppath");
    video = dir.filePath("black.mp4");
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "color=black:s=1280x720:r=25:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v", "libx264",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", video}));
    QDir().mkpath(dir.filePath("draft"));
}

QImage TestBurnInFrames::burn(const QString &name, const QVariantList &rows, const QVariantMap &style)
{
    VideoExportWorker worker(nullptr, {{"srt_filepath", dir.filePath("draft/trans_subtitle_file.srt")},
                                       {"srt_data_list", rows}, {"expstylejson", style}});
    worker.video_path = video;
    worker.out_path = dir.filePath(name + ".mp4");
    worker.duration = 2;
    QSignalSpy finished(&worker, &VideoExportWorker::run_finished);
    worker.start();
    if (!worker.wait(240000) || finished.size() != 1 || !finished[0][0].toBool())
        return {};
    const QString png = dir.filePath(name + ".png");
    if (!ffmpeg({"-ss", "1", "-i", finished[0][1].toString(), "-frames:v", "1", png}))
        return {};
    if (const QString keep = qEnvironmentVariable("VESK_FRAME_DIR"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + "/" + name + ".png");
        QFile::copy(png, keep + "/" + name + ".png");
    }
    return QImage(png);
}

void TestBurnInFrames::twoLinesInEveryLayout_data()
{
    QTest::addColumn<int>("styleindex");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<int>("bands");
    const char *names[] = {"translation-above", "translation-only", "source-above", "source-only"};
    // Untranslated: the two source lines in every layout; translated: both source lines and the
    // translation where the layout shows them.
    const int translated_bands[] = {3, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        QTest::newRow(qPrintable(QString("untranslated, %1").arg(names[i]))) << i << QString() << 2;
        QTest::newRow(qPrintable(QString("translated, %1").arg(names[i]))) << i << QString::fromUtf8("译文在这里") << translated_bands[i];
    }
}

void TestBurnInFrames::twoLinesInEveryLayout()
{
    QFETCH(int, styleindex);
    QFETCH(QString, translation);
    QFETCH(int, bands);
    const QString name = QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-');
    const QImage frame = burn(name, oneRow("FIRST LINE\nSECOND LINE", translation), style(styleindex, false));
    QVERIFY(!frame.isNull());
    QCOMPARE(text_bands(frame), bands);
}

void TestBurnInFrames::italicTagsBurnAsItalics()
{
    const QImage tagged = burn("italic-tagged", oneRow("<i>Ba-ba-da HIJ</i>", ""), style(3, false));
    const QImage styled = burn("italic-by-style", oneRow("Ba-ba-da HIJ", ""), style(3, true));
    const QImage upright = burn("upright", oneRow("Ba-ba-da HIJ", ""), style(3, false));
    QVERIFY(!tagged.isNull() && !styled.isNull() && !upright.isNull());
    // The tagged row looks as the italic style does, not as the upright text, and no "<i>" shows.
    QVERIFY2(differing(tagged, styled) < 0.0005, qPrintable(QString::number(differing(tagged, styled))));
    QVERIFY(differing(tagged, upright) > 0.001);
    QCOMPARE(text_bands(tagged), 1);
}

void TestBurnInFrames::oneTextAloneInEveryLayout()
{
    // A translation with an empty source burns in alike in all four layouts: one line, where a
    // single line stands, with no blank line beside it.
    QImage shown[4];
    for (int i = 0; i < 4; ++i) {
        shown[i] = burn(QString("translation-alone-%1").arg(i), oneRow("", "ONLY THE TRANSLATION"), style(i, false));
        QVERIFY(!shown[i].isNull());
        QCOMPARE(text_bands(shown[i]), 1);
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY2(differing(shown[i], shown[3]) < 0.0005, qPrintable(QString::number(i)));
}

void TestBurnInFrames::namedFontColourBurnsInColour()
{
    const QImage named = burn("font-red", oneRow("<font color=\"red\">RED WORDS</font>", ""), style(3, false));
    const QImage plain = burn("font-none", oneRow("RED WORDS", ""), style(3, false));
    QVERIFY(!named.isNull() && !plain.isNull());
    QVERIFY2(red_share(named) > 0.002, qPrintable(QString::number(red_share(named))));
    QCOMPARE(red_share(plain), 0.0);
}

void TestBurnInFrames::textLikeATagBurnsAsTyped()
{
    // "<fourth>" is no markup of either format: it shows, so the line is wider than without it.
    const QImage typed = burn("looks-like-a-tag", oneRow("This is the <fourth> &subtitle.", ""), style(3, false));
    const QImage without = burn("tag-left-out", oneRow("This is the  &subtitle.", ""), style(3, false));
    QVERIFY(!typed.isNull() && !without.isNull());
    QCOMPARE(text_bands(typed), 1);
    QVERIFY(differing(typed, without) > 0.001);
}

QTEST_MAIN(TestBurnInFrames)
#include "tst_burninframes.moc"
