/*
 * Checks the numbers and choices behind burned-in subtitles: how far styles and borders are scaled
 * for a frame, which colour strings count as visible, and whether a cue gets a box, an outline or
 * no border. The colour rule feeds the border choice, since a fully transparent background has to
 * give way to the outline. The tests call plain functions with values from their _data slots and
 * share no state.
 */
#include "utils/subtitle/burninrender.h"

#include <QTest>

using burnin::Border;

class TestBurninRender : public QObject {
    Q_OBJECT
private slots:
    void styleScaleFollowsThePlayResolution_data()
    {
        // Column types have to match the streamed values exactly, hence 720.0 here and qint64(0)
        // in the tables below; a plain int would not be accepted for them.
        QTest::addColumn<double>("frameHeight");
        QTest::addColumn<double>("scale");
        QTest::newRow("the script's own frame") << 720.0 << 1.0;
        QTest::newRow("full HD") << 1080.0 << 1.5;
        // The scale is the frame height over 720, here about 0.43.
        QTest::newRow("workbench preview") << 310.0 << 310.0 / 720;
        QTest::newRow("half") << 360.0 << 0.5;
    }
    void styleScaleFollowsThePlayResolution()
    {
        QFETCH(double, frameHeight);
        QFETCH(double, scale);
        // QCOMPARE compares doubles with a small tolerance, so a quotient such as 310.0 / 720 need
        // not match to the last bit.
        QCOMPARE(burnin::style_scale(frameHeight), scale);
    }

    void borderScaleFollowsTheVideoPixels_data()
    {
        QTest::addColumn<double>("frameHeight");
        QTest::addColumn<qint64>("videoHeight");
        QTest::addColumn<double>("scale");
        // The scale is the shown height over the video's own height: 540 / 1080 gives 0.5.
        QTest::newRow("preview of a full-HD video") << 540.0 << qint64(1080) << 0.5;
        QTest::newRow("video shown at its size") << 720.0 << qint64(720) << 1.0;
        QTest::newRow("small video shown larger") << 720.0 << qint64(360) << 2.0;
        // A height of zero or less counts as unknown and gives 1.0, which also avoids a division
        // by zero.
        QTest::newRow("height unknown") << 310.0 << qint64(0) << 1.0;
        QTest::newRow("height negative") << 310.0 << qint64(-5) << 1.0;
    }
    void borderScaleFollowsTheVideoPixels()
    {
        QFETCH(double, frameHeight);
        QFETCH(qint64, videoHeight);
        QFETCH(double, scale);
        QCOMPARE(burnin::border_scale(frameHeight, videoHeight), scale);
    }

    void validColours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("transparent quick style") << "rgba(0,0,0,0)" << false;
        QTest::newRow("alpha 0.0") << "rgba(0,0,0,0.0)" << false;
        QTest::newRow("picker, alpha 0") << "rgba(12, 34, 56, 0)" << false;
        // Eight hex digits are read with the alpha first, so this is red at alpha 00 and
        // invisible.
        QTest::newRow("hex, alpha first 00") << "#00FF0000" << false;
        // The last pair is 00 too, but here it is the blue part. Reading the alpha from the end
        // would wrongly reject opaque black.
        QTest::newRow("opaque black, blue pair 00") << "#FF000000" << true;
        QTest::newRow("black") << "rgb(0,0,0)" << true;
        QTest::newRow("hex black") << "#000000" << true;
        QTest::newRow("half opaque") << "rgba(0,0,0,0.5)" << true;
        // Alpha may come as a fraction up to 1 or as a number up to 255; for this check only zero
        // matters.
        QTest::newRow("picker, half") << "rgba(0,0,0,128)" << true;
        QTest::newRow("picker opaque") << "rgba(255, 255, 255, 255)" << true;
        QTest::newRow("a name") << "red" << true;
        // The check does not ask for a well-formed colour: a text that is neither blank nor fully
        // transparent passes.
        QTest::newRow("short hex") << "#12" << true;
        QTest::newRow("spaces around") << "  #ffffff  " << true;
    }
    void validColours()
    {
        QFETCH(QString, colour);
        QFETCH(bool, valid);
        QCOMPARE(burnin::is_valid_color(colour), valid);
    }

    void borderCase_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("borderWidth");
        QTest::addColumn<int>("borderStyle");
        // The kinds are stored as int, which spares the enum a metatype declaration for the table.
        const int none = int(Border::Kind::none);
        const int outline = int(Border::Kind::outline);
        const int box = int(Border::Kind::box);
        // A width of 0 does not mean no box: it falls back to 4, while an outline falls back to 2.
        QTest::newRow("background alone: box of 4") << "rgb(0,0,0)" << "" << qint64(0) << box << qint64(4) << 3;
        // A visible background wins over the outline, whose colour then has no effect on kind or
        // width.
        QTest::newRow("box ignores the outline colour") << "rgb(0,0,0)" << "#ff0000" << qint64(0) << box << qint64(4) << 3;
        QTest::newRow("box padding is the width") << "#202020" << "#ff0000" << qint64(6) << box << qint64(6) << 3;
        QTest::newRow("opaque 8-digit box") << "#FF000000" << "" << qint64(0) << box << qint64(4) << 3;
        QTest::newRow("outline of the width") << "" << "#000000" << qint64(3) << outline << qint64(3) << 1;
        QTest::newRow("outline of width 0 draws 2") << "" << "#000000" << qint64(0) << outline << qint64(2) << 1;
        QTest::newRow("transparent background, outline") << "rgba(0,0,0,0)" << "rgb(0,0,0)" << qint64(3) << outline
                                                         << qint64(3) << 1;
        // With no visible colour the given width of 5 is dropped and 0 comes back. The border
        // style is 1, the same as for an outline; only a box has 3.
        QTest::newRow("both transparent") << "rgba(0,0,0,0)" << "rgba(0,0,0,0)" << qint64(5) << none << qint64(0) << 1;
        QTest::newRow("neither") << "" << "" << qint64(3) << none << qint64(0) << 1;
    }
    void borderCase()
    {
        QFETCH(QString, background);
        QFETCH(QString, outline);
        QFETCH(qint64, width);
        QFETCH(int, kind);
        QFETCH(qint64, borderWidth);
        QFETCH(int, borderStyle);
        // One call decides everything, and border_style() is then asked of the result, so kind,
        // width and style are checked on the same object.
        const Border border = burnin::border(background, outline, width);
        QCOMPARE(int(border.kind), kind);
        QCOMPARE(border.width, borderWidth);
        QCOMPARE(border.border_style(), borderStyle);
    }
};

QTEST_GUILESS_MAIN(TestBurninRender)
#include "tst_burninrender.moc"
