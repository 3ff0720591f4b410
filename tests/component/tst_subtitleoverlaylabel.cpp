/*
 * Checks the subtitle label laid over the video preview: how it parses colours, scales itself to
 * its parent and paints a box or an outline. Most tests put a label on a Screen of a chosen size,
 * set a style through the setters or update_preview_style(), then read the label's geometry and
 * fields or render it to an image. Rendered images are searched by colour: areaOf() gives the
 * bounding box of the pixels a predicate accepts. One test goes further and has ffmpeg burn the
 * same text and style into a black frame, then compares the two boxes at the preview's scale.
 * Lengths use two units: font size and vertical margin scale by parent height over 720, while
 * outline and box padding scale by parent height over video_real_height.
 */
#include "component/videoview/subtitleoverlaylabel.h"

#include "json/orderedjson.h"
#include "support/mediafixtures.h"
#include "support/screenshot.h"
#include "support/testsupport.h"
#include "utils/subtitle/burninrender.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// A family the install script brings (fonts-noto-cjk), so that every expectation below is
// measured on a font a fresh machine has and the preview and the renderer share.
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

// The video widget the label lies on, black like a dark frame unless told otherwise.
class Screen final : public QWidget {
public:
    // The size given here is the frame the label scales against. The colour goes in through the
    // palette's Window role, and auto-fill makes the widget paint it, so screenPicture() gets a
    // known background under the label.
    explicit Screen(QSize size, const QColor &frame = Qt::black)
    {
        resize(size);
        setAutoFillBackground(true);
        QPalette filled = palette();
        filled.setColor(QPalette::Window, frame);
        setPalette(filled);
    }
};

// Paints the label alone. DrawChildren without DrawWindowBackground leaves the widget's background
// out, and the image starts fully transparent, so a pixel with alpha above 0 is one the label drew
// itself.
QImage labelPicture(SubtitleOverlayLabel &label)
{
    QImage picture(label.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Paints the screen with its background and the label on top, as a viewer sees them. The result
// has no transparency, so colour tests here see blended colours, unlike those on labelPicture().
QImage screenPicture(QWidget &screen)
{
    QImage picture(screen.size(), QImage::Format_RGB32);
    screen.render(&picture);
    return picture;
}

// The bounding box of the pixels that pass `test`; empty when none does.
QRect areaOf(const QImage &picture, const std::function<bool(QRgb)> &test)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first matching pixel starts the box and later ones widen it.
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        // Reading a row as QRgb needs a format with 32 bits a pixel. The pictures passed in are
        // ARGB32 or RGB32; burned() converts its 24-bit frame for this reason.
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (test(line[x]))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Alpha is not looked at, but a transparent pixel of labelPicture() is all zeros and fails the
// blue limit.
bool blueish(QRgb p) { return qBlue(p) > 128 && qRed(p) < 100 && qGreen(p) < 100; }
// Wants alpha above 128, so a red laid at half strength, alpha 127, does not count. The test of
// the half-transparent outline therefore uses its own colour limits.
bool reddish(QRgb p) { return qAlpha(p) > 128 && qRed(p) > 128 && qGreen(p) < 100 && qBlue(p) < 100; }
bool inked(QRgb p) { return qAlpha(p) > 0; }
bool yellowish(QRgb p) { return qRed(p) > 200 && qGreen(p) > 180 && qBlue(p) < 80; }
// Meant for opaque pictures from screenPicture(). On a labelPicture() an untouched pixel is 0, 0,
// 0 with alpha 0 and would pass as black.
bool blackish(QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; }

// Ascent plus descent, without the leading between lines. This is the height a font size in the
// script is measured by, not the font's own pixel size.
double lineHeightOf(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// One frame of a black video of `size` with `ass` burned in by ffmpeg's renderer, as the export
// burns its subtitles.
std::optional<QImage> burned(const QDir &folder, QSize size, const QString &ass)
{
    // Both files lie in the caller's folder under fixed names, so two burns into one folder
    // overwrite each other. An empty optional stands for any failed step: writing, running ffmpeg,
    // reading or a wrong frame size.
    const QString script = folder.filePath(QStringLiteral("preview.ass"));
    const QString raw = folder.filePath(QStringLiteral("frame.rgb"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(ass.toUtf8()) < 0)
        return std::nullopt;
    // Closing flushes the buffered script to disk; ffmpeg opens it by path right after and could
    // otherwise read an empty or partial file.
    file.close();
    if (!mediafixtures::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=black:s=%1x%2:d=1").arg(size.width()).arg(size.height()),
                                QStringLiteral("-vf"), QStringLiteral("ass=") + script, QStringLiteral("-frames:v"),
                                QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), raw}))
        return std::nullopt;
    QFile frame(raw);
    if (!frame.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = frame.readAll();
    // Raw rgb24 has no header and three bytes a pixel, so the byte count is the only check that a
    // whole frame came out: 1280 x 720 must give 2764800 bytes.
    if (bytes.size() != size.width() * size.height() * 3)
        return std::nullopt;
    // This QImage only borrows the buffer of bytes, with the row length given since rgb24 rows
    // carry no padding. The conversion makes a picture with its own pixels, which is what allows
    // it to outlive the local byte array.
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()), size.width(), size.height(), size.width() * 3,
                  QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// The export's script head (its play resolution and field list) with one blue-box style.
QString boxScript(int fontSize, int padding, const QString &text)
{
    // In the style line BorderStyle is 3, an opaque box filled with OutlineColour, and the colour
    // is in blue-green-red order, so FF0000 is blue and matches blueish(). The padding goes into
    // the Outline field; without a ScaledBorderAndShadow line it counts in video pixels, not
    // script units. Each arg() fills the lowest numbered placeholder left, so the calls must stay
    // in the order size, padding, text, family, and the text must not hold a percent sign followed
    // by a digit.
    return QStringLiteral("[Script Info]\nScriptType: v4.00+\nCollisions: Normal\nPlayResX: 1280\nPlayResY: 720\n"
                          "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                          "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
                          "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                          "Style: CustomStyle,%4,%1,&H00FFFFFF&,&H000000FF&,&H00FF0000&,&H00000000&,0,0,0,0,"
                          "100,100,0,0,3,%2,0,2,10,10,50,1\n[Events]\n"
                          "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                          "Dialogue: 0,0:00:00.00,0:00:05.00,CustomStyle,,0,0,0,,%3\n")
        .arg(fontSize)
        .arg(padding)
        .arg(text)
        .arg(kFamily);
}

}  // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills a table first, and
// its namesake then runs once for each row, fetching the columns by name. The tests read the
// label's fields directly, both the texts as given and the parsed colours with a leading
// underscore.
class TestSubtitleOverlayLabel : public QObject {
    Q_OBJECT
private slots:
    void parseColor_data();
    void parseColor();
    void startsWithTheDefaultStyle();
    void settersKeepTheTextAndParseIt();
    void updatePreviewStyleTakesWhatIsGiven();
    void stylingTagsAreNotShown();
    void layoutWithoutParentIsForTheScriptFrame();
    void positionsByAlignment_data();
    void positionsByAlignment();
    void fontIsTheBurnedInLineHeight_data();
    void fontIsTheBurnedInLineHeight();
    void borderPaddingIsInVideoPixels_data();
    void borderPaddingIsInVideoPixels();
    void narrowParentWrapsAtFifty();
    void emptyTextDrawsNothing();
    void pictureIsKeptForItsLook_data();
    void pictureIsKeptForItsLook();
    void boxModeDrawsSquareLineBoxesAndNoOutline();
    void outlineModeDrawsTheOutline();
    void transparentBackgroundLeavesTheOutline();
    void seeThroughOutlineIsLaidOnce();
    void blankLineIsLeftOut();
    void previewBoxMatchesTheBurnedInBox_data();
    void previewBoxMatchesTheBurnedInBox();
    void outlineOrBoxAroundTheText();
};

void TestSubtitleOverlayLabel::parseColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("none");
    QTest::addColumn<QColor>("colour");
    const auto rgba = [](int r, int g, int b, int a) { return QColor(r, g, b, a); };
    // Empty text means no colour at all, which is different from a transparent one: the result has
    // no value. The invalid QColor in this row is a filler that is not compared.
    QTest::newRow("empty") << "" << true << QColor();
    QTest::newRow("hex red") << "#ff0000" << false << rgba(255, 0, 0, 255);
    // With eight digits the first pair is alpha: 80 in hex is 128, followed by full red.
    QTest::newRow("hex, alpha first") << "#80ff0000" << false << rgba(255, 0, 0, 128);
    QTest::newRow("transparent") << "transparent" << false << rgba(0, 0, 0, 0);
    QTest::newRow("svg name") << "red" << false << rgba(255, 0, 0, 255);
    QTest::newRow("rgb") << "rgb(255,222,0)" << false << rgba(255, 222, 0, 255);
    // The fourth value as the export reads it: 0 to 1 a fraction, above 1 the picker's 0-255 scale.
    QTest::newRow("upper case, spaces") << "RGBA( 0 , 0 , 0 , 200 )" << false << rgba(0, 0, 0, 200);
    QTest::newRow("alpha 1 is opaque") << "rgba(0, 0, 0, 1)" << false << rgba(0, 0, 0, 255);
    // Half of 255 is 127.5 and is expected as 127, while a quarter, 63.75, is expected as 64 in
    // the next row. Plain truncation would give 63 there and rounding halves up would give 128
    // here, so the two rows together pin down the rounding.
    QTest::newRow("a half") << "rgba(0, 0, 0, 0.5)" << false << rgba(0, 0, 0, 127);
    QTest::newRow("a quarter, as the export rounds it") << "rgba(10, 20, 30, 0.25)" << false << rgba(10, 20, 30, 64);
    QTest::newRow("alpha on 0-255") << "rgba(0, 0, 0, 128)" << false << rgba(0, 0, 0, 128);
    // Just above 1 the value changes scale: 1 is fully opaque, yet 1.5 is read on the 0-255 scale
    // and loses its fraction, leaving an almost invisible 1.
    QTest::newRow("alpha 1.5 on 0-255") << "rgba(0,0,0,1.5)" << false << rgba(0, 0, 0, 1);
    // The number of values decides, not the name in front: three values are opaque even under
    // rgba, and a fourth is taken as alpha even under rgb.
    QTest::newRow("rgba with three") << "rgba(1,2,3)" << false << rgba(1, 2, 3, 255);
    QTest::newRow("rgb with four") << "rgb(1,2,3,128)" << false << rgba(1, 2, 3, 128);
    QTest::newRow("transparent quick style") << "rgba(0,0,0,0)" << false << rgba(0, 0, 0, 0);
    QTest::newRow("text after the parenthesis") << "rgb(10,20,30) trailing" << false << rgba(10, 20, 30, 255);
    // Text that cannot be read falls back to opaque white, not to no colour. The form must begin
    // at the first character, so one leading space is enough for the fallback, whereas text after
    // the closing parenthesis is ignored.
    QTest::newRow("leading space") << " rgb(1,2,3)" << false << rgba(255, 255, 255, 255);
    QTest::newRow("negative") << "rgb(-1,2,3)" << false << rgba(255, 255, 255, 255);
    QTest::newRow("other text") << "colour" << false << rgba(255, 255, 255, 255);
}

void TestSubtitleOverlayLabel::parseColor()
{
    QFETCH(QString, text);
    QFETCH(bool, none);
    QFETCH(QColor, colour);
    const std::optional<QColor> parsed = SubtitleOverlayLabel::parse_color(text);
    QCOMPARE(!parsed.has_value(), none);
    if (!none) {
        QVERIFY(parsed->isValid());
        // Compared as 8-bit values. QColor's own comparison also looks at the colour spec and at
        // 16-bit components, and could tell apart two colours that paint the same.
        QCOMPARE(parsed->rgba(), colour.rgba());
    }
}

void TestSubtitleOverlayLabel::startsWithTheDefaultStyle()
{
    // Built without a parent and with no setter called, so the values below come from the
    // constructor. The empty box and outline texts go with parsed colours that hold no value, so a
    // new label has neither box nor outline.
    const SubtitleOverlayLabel label;
    QCOMPARE(label._text, QString());
    QCOMPARE(label.font_name, QStringLiteral("Arial"));
    QCOMPARE(label.base_font_size, 32);
    QCOMPARE(label.color_hex, QStringLiteral("#FFFFFF"));
    QCOMPARE(label._color_hex, std::optional<QColor>(QColor(Qt::white)));
    QCOMPARE(label.bg_color_hex, QString());
    QVERIFY(!label._bg_color_hex);
    QCOMPARE(label.outline_color_hex, QString());
    QVERIFY(!label._outline_color_hex);
    QCOMPARE(label.outline_width, 0);
    QVERIFY(!label.is_bold && !label.is_italic && !label.is_underline);
    QCOMPARE(label.base_margin_v, 60);
    QCOMPARE(label.alignment_mode, 2);
    QCOMPARE(label.video_real_height, 720);
    QCOMPARE(label.styleSheet(), QStringLiteral("background-color: transparent;"));
    QCOMPARE(label.text(), QString());
}

void TestSubtitleOverlayLabel::settersKeepTheTextAndParseIt()
{
    Screen screen(QSize(640, 360));
    SubtitleOverlayLabel label(&screen);
    label.set_color(QStringLiteral("rgba(10, 20, 30, 128)"));
    QCOMPARE(label.color_hex, QStringLiteral("rgba(10, 20, 30, 128)"));
    QCOMPARE(label._color_hex->rgba(), QColor(10, 20, 30, 128).rgba());
    label.set_bg_color(QStringLiteral("#000000"));
    QCOMPARE(label._bg_color_hex->rgba(), QColor(0, 0, 0).rgba());
    // An empty text takes the box away again: the parsed colour loses its value instead of keeping
    // the black set before.
    label.set_bg_color(QString());
    QVERIFY(!label._bg_color_hex);
    label.set_outline_color(QStringLiteral("rgb(0,0,0)"));
    QCOMPARE(label.outline_color_hex, QStringLiteral("rgb(0,0,0)"));
    QVERIFY(label._outline_color_hex);
    label.set_font_size(40);
    // The margin counts in lines of the 720-line script. On this 360-line screen 20 becomes 20 *
    // 360 / 720 = 10, the y expected at the end, since alignment 6 puts the label at the top.
    label.set_margin_v(20);
    label.set_alignment(6);
    label.set_bold(true);
    label.set_italic(true);
    label.set_underline(true);
    label.set_outline_width(5);
    label.set_font_name(kFamily);
    QCOMPARE(label.base_font_size, 40);
    QCOMPARE(label.base_margin_v, 20);
    QCOMPARE(label.alignment_mode, 6);
    QCOMPARE(label.outline_width, 5);
    QVERIFY(label.is_bold && label.is_italic && label.is_underline);
    const QFont font = label.preview_font();
    QVERIFY(font.bold() && font.italic() && font.underline());
    // Every setter lays the label out again: at the top, by the scaled margin.
    QCOMPARE(label.y(), 10);
}

// The row keeps its tags for the burn-in; the preview shows the text without them, from either
// way in, and text that only looks like a tag stays.
void TestSubtitleOverlayLabel::stylingTagsAreNotShown()
{
    Screen screen(QSize(640, 360));
    SubtitleOverlayLabel label(&screen);
    // The line break between the two tagged parts must stay, and so must the less-than signs
    // before the b and the 3, which open no tag. A stripper that cut from any less-than sign to
    // the next greater-than sign would eat text here.
    label.set_text(QStringLiteral("<i>Ba-ba-da</i>\n<font color=\"#ff0000\">a < b</font> <3"));
    QCOMPARE(label._text, QStringLiteral("Ba-ba-da\na < b <3"));
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("<b>bold</b>")}});
    QCOMPARE(label._text, QStringLiteral("bold"));
}

void TestSubtitleOverlayLabel::updatePreviewStyleTakesWhatIsGiven()
{
    Screen screen(QSize(640, 360));
    SubtitleOverlayLabel label(&screen);
    label.set_text(QStringLiteral("hello"));
    label.set_font_size(40);
    // Taken after the text and size are set, so that a change of colour alone can be shown to
    // leave the label's place and size as they were.
    const QRect before = label.geometry();

    label.update_preview_style(QVariantMap{{QStringLiteral("color_hex"), QStringLiteral("rgb(255,222,0)")}});
    QCOMPARE(label.color_hex, QStringLiteral("rgb(255,222,0)"));
    QCOMPARE(label._color_hex->rgba(), QColor(255, 222, 0).rgba());
    QCOMPARE(label._text, QStringLiteral("hello"));
    QCOMPARE(label.base_font_size, 40);
    QCOMPARE(label.geometry(), before);

    // A stored style, whole: its layout and preset keys are not the label's.
    ojson::Value stored = ojson::Value::object({{QStringLiteral("font_name"), kFamily},
                                                {QStringLiteral("font_size"), 24},
                                                {QStringLiteral("color_hex"), "#ffffff"},
                                                {QStringLiteral("bg_color_hex"), "rgb(0,0,0)"},
                                                {QStringLiteral("outline_color_hex"), ""},
                                                {QStringLiteral("outline_width"), 2},
                                                {QStringLiteral("is_bold"), true},
                                                {QStringLiteral("is_italic"), false},
                                                {QStringLiteral("is_underline"), true},
                                                {QStringLiteral("margin_v"), 30},
                                                {QStringLiteral("alignment"), 6},
                                                {QStringLiteral("styleindex"), 3},
                                                {QStringLiteral("font_box_index"), 2}});
    // The stored value is passed as it is, unlike the QVariantMap in the calls around it. The keys
    // styleindex and font_box_index must be passed over without upsetting the others.
    label.update_preview_style(stored);
    QCOMPARE(label.font_name, kFamily);
    QCOMPARE(label.base_font_size, 24);
    QCOMPARE(label.bg_color_hex, QStringLiteral("rgb(0,0,0)"));
    QVERIFY(label._bg_color_hex);
    // An empty text is a given value and clears the outline, whereas a null one, further down,
    // leaves the field alone.
    QCOMPARE(label.outline_color_hex, QString());
    QVERIFY(!label._outline_color_hex);
    QCOMPARE(label.outline_width, 2);
    QVERIFY(label.is_bold && !label.is_italic && label.is_underline);
    QCOMPARE(label.base_margin_v, 30);
    QCOMPARE(label.alignment_mode, 6);
    // Alignment 6 is the top, and the margin of 30 scales to 30 * 360 / 720 = 15.
    QCOMPARE(label.y(), 15);

    // Null keeps the value; nothing given still lays out once.
    label.update_preview_style(QVariantMap{{QStringLiteral("font_size"), QVariant()}});
    QCOMPARE(label.base_font_size, 24);
    // Pushes the label off its place so that the next layout can be seen: y returns to 15 only if
    // the empty map still causes one.
    label.move(0, 0);
    label.update_preview_style(QVariantMap());
    QCOMPARE(label.y(), 15);
}

void TestSubtitleOverlayLabel::layoutWithoutParentIsForTheScriptFrame()
{
    SubtitleOverlayLabel alone;
    alone.set_text(QStringLiteral("hello"));
    // A label with no parent has no frame to measure, so it must lay itself out as if it lay on a
    // screen of the script's play resolution. The second label is the reference for that.
    Screen screen(QSize(burnin::play_res_x, burnin::play_res_y));
    SubtitleOverlayLabel placed(&screen);
    placed.set_text(QStringLiteral("hello"));
    QCOMPARE(alone.geometry(), placed.geometry());
    // The default alignment is 2, the bottom, and at 720 lines the default margin of 60 is used
    // unscaled.
    QCOMPARE(alone.y(), 720 - alone.height() - 60);
}

void TestSubtitleOverlayLabel::positionsByAlignment_data()
{
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("videoHeight");
    QTest::addColumn<int>("scaledMargin");  // -1: centred, the margin unused
    // The margin is in units of the 720-line script, whatever the video's own height.
    QTest::newRow("bottom, workbench preview") << QSize(552, 310) << 2 << 50 << 1080 << 21;
    QTest::newRow("bottom, same for a 720p video") << QSize(552, 310) << 2 << 50 << 720 << 21;
    QTest::newRow("top") << QSize(552, 310) << 6 << 50 << 1080 << 21;
    QTest::newRow("middle ignores the margin") << QSize(552, 310) << 5 << 50 << 1080 << -1;
    // The scale also goes upwards: 50 * 1080 / 720 = 75.
    QTest::newRow("bottom, full HD frame") << QSize(1920, 1080) << 2 << 50 << 1080 << 75;
    // A height of 0, as when the video's size is not known, must not disturb the placing: 50 * 360
    // / 720 = 25.
    QTest::newRow("no video height") << QSize(640, 360) << 2 << 50 << 0 << 25;
}

void TestSubtitleOverlayLabel::positionsByAlignment()
{
    QFETCH(QSize, parent);
    QFETCH(int, alignment);
    QFETCH(int, margin);
    QFETCH(int, videoHeight);
    QFETCH(int, scaledMargin);
    Screen screen(parent);
    SubtitleOverlayLabel label(&screen);
    // Writing this field lays nothing out by itself, so it is set before the setters, which do.
    label.video_real_height = videoHeight;
    label.set_margin_v(margin);
    label.set_alignment(alignment);
    label.set_text(QStringLiteral("一行字幕"));
    const QRect area = label.geometry();
    // The label is centred across for every alignment; the branches below differ only in y. The
    // halves are whole-number divisions, so an odd remainder is dropped.
    QCOMPARE(area.x(), (parent.width() - area.width()) / 2);
    if (alignment == 2)
        QCOMPARE(area.y(), parent.height() - area.height() - scaledMargin);
    else if (alignment == 6)
        QCOMPARE(area.y(), scaledMargin);
    else
        QCOMPARE(area.y(), (parent.height() - area.height()) / 2);
}

void TestSubtitleOverlayLabel::fontIsTheBurnedInLineHeight_data()
{
    QTest::addColumn<int>("parentHeight");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("lineHeight");
    // The expected height is the font size times the screen's height over 720: 72 at 360 lines
    // gives 36, and 38 at 310 lines gives 16.4, taken as 16.
    QTest::newRow("the script's frame") << 720 << 32 << 32;
    QTest::newRow("half") << 360 << 72 << 36;
    QTest::newRow("workbench preview") << 310 << 38 << 16;
    QTest::newRow("full HD") << 1080 << 32 << 48;
    // 12 * 310 / 720 is about 5, too small to read, so the floor of 10 applies.
    QTest::newRow("never below 10") << 310 << 12 << 10;
}

void TestSubtitleOverlayLabel::fontIsTheBurnedInLineHeight()
{
    QFETCH(int, parentHeight);
    QFETCH(int, fontSize);
    QFETCH(int, lineHeight);
    Screen screen(QSize(parentHeight * 16 / 9, parentHeight));
    SubtitleOverlayLabel label(&screen);
    label.set_font_name(kFamily);
    label.set_font_size(fontSize);
    // The video's own height does not change the font: the script scales with the frame.
    for (const int videoHeight : {360, 1080, 2160}) {
        label.video_real_height = videoHeight;
        // The font is asked for again at each video height, since assigning the field updates
        // nothing. One pixel of difference is allowed between the font's real metrics and the
        // height wanted.
        const double shown = lineHeightOf(label.preview_font());
        QVERIFY2(qAbs(shown - lineHeight) <= 1.0, qPrintable(QString::number(shown)));
    }
}

void TestSubtitleOverlayLabel::borderPaddingIsInVideoPixels_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("videoHeight");
    QTest::addColumn<int>("padding");  // on a 540-line frame
    // Padding is the width times the frame's height over the video's: 10 * 540 / 1080 = 5. With a
    // 540-line video the same width stays 10 in the next row.
    QTest::newRow("outline of a full-HD video") << "" << "#000000" << 10 << 1080 << 5;
    QTest::newRow("outline of a 540p video") << "" << "#000000" << 10 << 540 << 10;
    QTest::newRow("outline of width 0 is drawn 2 wide") << "" << "#000000" << 0 << 540 << 2;
    // Without a colour, or with a fully transparent one as in the next row, no outline is drawn,
    // and the label must not grow for it.
    QTest::newRow("outline without a colour") << "" << "" << 3 << 540 << 0;
    QTest::newRow("transparent outline") << "" << "rgba(0,0,0,0)" << 3 << 540 << 0;
    QTest::newRow("box of the width") << "rgb(0,0,0)" << "" << 6 << 540 << 6;
    // A box with width 0 falls back to 4, not to the outline's 2, and 4 * 540 / 1080 = 2. The
    // outline colour given here has no say, since a box takes precedence over it.
    QTest::newRow("box of width 0 pads 4") << "rgb(0,0,0)" << "#ff0000" << 0 << 1080 << 2;
}

void TestSubtitleOverlayLabel::borderPaddingIsInVideoPixels()
{
    QFETCH(QString, background);
    QFETCH(QString, outline);
    QFETCH(int, width);
    QFETCH(int, videoHeight);
    QFETCH(int, padding);
    Screen screen(QSize(960, 540));
    // The same text and default font with neither box nor outline, so that the difference in size
    // between the two labels is the border alone.
    SubtitleOverlayLabel plain(&screen);
    plain.set_text(QStringLiteral("subtitle"));
    SubtitleOverlayLabel bordered(&screen);
    bordered.video_real_height = videoHeight;
    bordered.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("subtitle")},
                                              {QStringLiteral("bg_color_hex"), background},
                                              {QStringLiteral("outline_color_hex"), outline},
                                              {QStringLiteral("outline_width"), width}});
    // The padding lies on both sides, hence twice the value across and down.
    QCOMPARE(bordered.width() - plain.width(), 2 * padding);
    QCOMPARE(bordered.height() - plain.height(), 2 * padding);
}

void TestSubtitleOverlayLabel::narrowParentWrapsAtFifty()
{
    // So narrow that the label's usual text width would fall under its minimum, and so tall that
    // the lines are not short of room. The font comes to about 20 * 400 / 720 = 11 pixels.
    Screen screen(QSize(90, 400));
    SubtitleOverlayLabel label(&screen);
    label.set_font_name(kFamily);
    label.set_font_size(20);
    const QStringList words = QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z").split(' ');
    label.set_text(words.join(' '));
    // The lines the words fill when each line holds what fits in 50 pixels of this font.
    const QFontMetrics metrics(label.preview_font());
    // Starts at one because the loop counts a line when a new one begins, and the last is never
    // closed. A word is accepted on an empty line whatever its width, so a single wide word adds
    // no blank line before it.
    int lines = 1;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > 50) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    QVERIFY(lines > 2);  // narrower than the words, so the width decides the lines
    // 16 pixels of padding beside and 8 above and below a text wrapped at the 50-pixel minimum.
    QVERIFY(label.width() <= 50 + 16);
    // Without its padding the height must hold the counted lines. The upper limit leaves less than
    // one further line for spacing, so a wrap at another width that changes the line count fails
    // here.
    const int body = label.height() - 8;
    QVERIFY2(body >= lines * metrics.height() && body < (lines + 1) * metrics.height(),
             qPrintable(QStringLiteral("%1 pixels for %2 lines of %3").arg(body).arg(lines).arg(metrics.height())));
}

void TestSubtitleOverlayLabel::emptyTextDrawsNothing()
{
    Screen screen(QSize(640, 360));
    SubtitleOverlayLabel label(&screen);
    // A visible box colour makes the check below mean something: a label that still painted its
    // box around the missing text would leave blue pixels.
    label.set_bg_color(QStringLiteral("rgb(0,0,255)"));
    label.set_text(QString());
    // Sized for a single space, and not even the box is drawn.
    QVERIFY(label.width() > 16 && label.height() > 8);
    QVERIFY(areaOf(labelPicture(label), inked).isEmpty());
}

void TestSubtitleOverlayLabel::pictureIsKeptForItsLook_data()
{
    QTest::addColumn<QString>("change");
    // Each name here is matched by a branch in the test. A name without a branch would change
    // nothing, and the count of two renders would then fail.
    for (const char *change : {"text", "colour", "outline", "box", "font size", "bold", "italic", "screen size"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// The text is drawn once for as long as its text, style and size stay; any of them drawn anew.
void TestSubtitleOverlayLabel::pictureIsKeptForItsLook()
{
    QFETCH(QString, change);
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("Kept 字幕")},
                                           {QStringLiteral("font_size"), 40},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("rgb(255,0,0)")},
                                           {QStringLiteral("outline_width"), 3}});
    const QImage first = labelPicture(label);
    // renders() counts how often the text was really drawn. Setting four style values and painting
    // once makes one render.
    QCOMPARE(label.renders(), 1);
    // A row change that brings the same text, and a repaint, draw nothing new.
    label.set_text(QStringLiteral("Kept 字幕"));
    QCOMPARE(labelPicture(label), first);
    QCOMPARE(label.renders(), 1);

    if (change == QLatin1String("text"))
        label.set_text(QStringLiteral("Kept 字母"));
    else if (change == QLatin1String("colour"))
        label.set_color(QStringLiteral("#00FF00"));
    else if (change == QLatin1String("outline"))
        label.set_outline_width(6);
    else if (change == QLatin1String("box"))
        label.set_bg_color(QStringLiteral("rgb(0,0,255)"));
    else if (change == QLatin1String("font size"))
        label.set_font_size(60);
    else if (change == QLatin1String("bold"))
        label.set_bold(true);
    else if (change == QLatin1String("italic"))
        label.set_italic(true);
    else if (change == QLatin1String("screen size")) {
        // The label takes its scale from the parent, so it is told to lay out again after the
        // resize. The font goes from 40 to about 40 * 562 / 720 = 31 pixels, and the kept picture
        // no longer fits.
        screen.resize(1000, 562);
        label.refresh_preview();
    }
    const QImage changed = labelPicture(label);
    // Exactly two: less would mean an old picture was shown for the new look, more that one change
    // was drawn several times over.
    QCOMPARE(label.renders(), 2);
    QVERIFY(changed != first);
    // The new look is kept in turn.
    QCOMPARE(labelPicture(label), changed);
    QCOMPARE(label.renders(), 2);
}

void TestSubtitleOverlayLabel::boxModeDrawsSquareLineBoxesAndNoOutline()
{
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    label.set_font_name(kFamily);
    // The two lines differ clearly in width, so their boxes do too, and both border colours are
    // given so that only one of them may show. A wide outline of 8 would be easy to find if it
    // were drawn.
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("Wide first line\nshort")},
                                           {QStringLiteral("font_size"), 48},
                                           {QStringLiteral("bg_color_hex"), QStringLiteral("rgb(0,0,255)")},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("rgb(255,0,0)")},
                                           {QStringLiteral("outline_width"), 8}});
    const QImage picture = labelPicture(label);
    // The bounding box of both line boxes together: its width comes from the first line, its lower
    // edge from the second.
    const QRect box = areaOf(picture, blueish);
    QVERIFY(!box.isEmpty());
    // The outline colour is not drawn in box mode.
    QVERIFY(areaOf(picture, reddish).isEmpty());
    // Square corners: the box's own corner pixel is filled.
    QVERIFY(blueish(picture.pixel(box.topLeft() + QPoint(1, 1))));
    // One box per line: the short second line's box leaves the label's lower corners empty.
    QVERIFY(!inked(picture.pixel(box.left() + 2, box.bottom() - 2)));
    QVERIFY(!inked(picture.pixel(box.right() - 2, box.bottom() - 2)));
}

void TestSubtitleOverlayLabel::outlineModeDrawsTheOutline()
{
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    // No box colour is given, so the outline applies. Red stands apart from the default white
    // text, whose green and blue are too high for reddish().
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("Outline")},
                                           {QStringLiteral("font_size"), 48},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("rgb(255,0,0)")},
                                           {QStringLiteral("outline_width"), 3}});
    const QImage picture = labelPicture(label);
    QVERIFY(!areaOf(picture, reddish).isEmpty());
    QVERIFY(areaOf(picture, blueish).isEmpty());
}

void TestSubtitleOverlayLabel::transparentBackgroundLeavesTheOutline()
{
    // The first quick style: a fully transparent box, so the export draws the black outline.
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("Outline")},
                                           {QStringLiteral("font_size"), 48},
                                           {QStringLiteral("bg_color_hex"), QStringLiteral("rgba(0,0,0,0)")},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("rgb(255,0,0)")},
                                           {QStringLiteral("outline_width"), 3}});
    // Red can only come from the outline, which box mode does not draw. Finding it shows that a
    // box colour with alpha 0 counts as no box.
    QVERIFY(!areaOf(labelPicture(label), reddish).isEmpty());
}

void TestSubtitleOverlayLabel::seeThroughOutlineIsLaidOnce()
{
    // A wide outline around thin strokes: the outlines of a glyph's inner and outer edges overlap,
    // and a half-transparent colour must stay half transparent there.
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("oooo")},
                                           {QStringLiteral("font_name"), kFamily},
                                           {QStringLiteral("font_size"), 48},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("rgba(255,0,0,0.5)")},
                                           {QStringLiteral("outline_width"), 6}});
    const QImage picture = labelPicture(label);
    int outlined = 0;
    int densest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // The picture holds colour separate from alpha, so red stays near 255 even where it is
            // half transparent. The low green and blue limits drop pixels mixed with the white
            // text, whose higher alpha would spoil the maximum.
            if (qRed(p) > 200 && qGreen(p) < 30 && qBlue(p) < 30) {
                ++outlined;
                densest = std::max(densest, qAlpha(p));
            }
        }
    }
    // Without a fair number of outline pixels densest would stay 0 and the next check would pass
    // on an empty picture.
    QVERIFY(outlined > 100);
    // One layer of the colour has alpha 127. A second on top would give 127 + 127 * (1 - 127 /
    // 255), about 191, so a limit of 140 separates the two while leaving room for rounding.
    QVERIFY2(densest <= 140, qPrintable(QString::number(densest)));
}

void TestSubtitleOverlayLabel::blankLineIsLeftOut()
{
    Screen screen(QSize(1280, 720));
    SubtitleOverlayLabel label(&screen);
    label.set_font_name(kFamily);
    label.set_font_size(40);
    // Two capitals, since their tops lie equally high in their lines: the distance between the
    // tops is then the distance between the lines. With no box or outline set, inked rows are rows
    // of the letters.
    label.set_text(QStringLiteral("A\n\nB"));
    const QImage picture = labelPicture(label);
    const QRect ink = areaOf(picture, inked);
    const double spacing = QFontMetricsF(label.preview_font()).lineSpacing();
    // From the top of A to the top of B: one line spacing. A blank line is no line of the cue, as
    // the burn-in and every export leave it out.
    int topOfB = -1;
    // Climbs from the foot of B to the first row without ink, which is the gap below A; the row
    // under it is the top of B. If no gap is found topOfB stays -1 and the check after the loop
    // fails.
    for (int y = ink.bottom(); y >= ink.top(); --y) {
        bool any = false;
        for (int x = 0; x < picture.width() && !any; ++x)
            any = inked(picture.pixel(x, y));
        if (!any) {
            topOfB = y + 1;
            break;
        }
    }
    QVERIFY(topOfB > 0);
    // Had the blank line been kept, the distance would be two line spacings, far beyond the two
    // pixels allowed.
    QVERIFY2(qAbs(topOfB - ink.top() - spacing) <= 2, qPrintable(QString::number(topOfB - ink.top())));
}

void TestSubtitleOverlayLabel::previewBoxMatchesTheBurnedInBox_data()
{
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("padding");
    // At half size the font comes to 72 * 360 / 720 = 36 and the padding to 10 * 360 / 720 = 5 on
    // each side, so the preview's box should be about 46 pixels high.
    QTest::newRow("720p at half size") << QSize(1280, 720) << QSize(640, 360) << 72 << 10;
    QTest::newRow("1080p at its size") << QSize(1920, 1080) << QSize(1920, 1080) << 40 << 6;
    QTest::newRow("360p at its size") << QSize(640, 360) << QSize(640, 360) << 48 << 8;
    // Here the two scales differ: the font takes 310 / 720 and the padding 310 / 1080, so using
    // one factor for both would show in the box's size.
    QTest::newRow("1080p in the workbench") << QSize(1920, 1080) << QSize(552, 310) << 64 << 12;
}

void TestSubtitleOverlayLabel::previewBoxMatchesTheBurnedInBox()
{
    QFETCH(QSize, video);
    QFETCH(QSize, shown);
    QFETCH(int, fontSize);
    QFETCH(int, padding);
    // Checked first because a missing family is silently replaced by another, and the sizes would
    // then differ for a reason the later messages do not tell.
    QVERIFY2(QFontDatabase::families().contains(kFamily), "the install script's CJK font is missing");
    QTemporaryDir folder(testsupport::testHome() + QStringLiteral("/burnXXXXXX"));
    // One short line gives one box on either side, with no wrapping that could differ between the
    // label and the renderer.
    const QString text = QStringLiteral("HHHH");
    const std::optional<QImage> frame = burned(QDir(folder.path()), video, boxScript(fontSize, padding, text));
    QVERIFY(frame);
    const QRect burnedBox = areaOf(*frame, blueish);
    QVERIFY(!burnedBox.isEmpty());

    Screen screen(shown);
    SubtitleOverlayLabel label(&screen);
    // Needed for the padding, which is given in pixels of the video; without it the label would
    // scale by its default of 720 lines.
    label.video_real_height = video.height();
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), text},
                                           {QStringLiteral("font_name"), kFamily},
                                           {QStringLiteral("font_size"), fontSize},
                                           {QStringLiteral("bg_color_hex"), QStringLiteral("rgb(0,0,255)")},
                                           {QStringLiteral("outline_width"), padding},
                                           {QStringLiteral("margin_v"), 50}});
    label.show();
    const QRect previewBox = areaOf(screenPicture(screen), blueish);
    QVERIFY(!previewBox.isEmpty());

    // The burned box seen at the preview's size.
    const double zoom = double(shown.height()) / video.height();
    const QString sizes = QStringLiteral("burned %1 x %2 seen at %3 x %4, preview %5 x %6")
                              .arg(burnedBox.width())
                              .arg(burnedBox.height())
                              .arg(burnedBox.width() * zoom, 0, 'f', 1)
                              .arg(burnedBox.height() * zoom, 0, 'f', 1)
                              .arg(previewBox.width())
                              .arg(previewBox.height());
    // Only the sizes are compared, not the positions. The margin of 50 merely repeats the one in
    // the script.
    QVERIFY2(qAbs(previewBox.height() - burnedBox.height() * zoom) <= 2.5, qPrintable(sizes));
    // The width gets another 3 percent because a small difference in font size adds up over the
    // letters: a preview 200 pixels wide may be off by 8.5.
    QVERIFY2(qAbs(previewBox.width() - burnedBox.width() * zoom) <= 2.5 + 0.03 * previewBox.width(), qPrintable(sizes));
}

// Over the video, the outline style draws black edges round the text and no box; the box style a
// yellow box with the black text inside it. Saved as pictures when VESK_SCREENSHOT_DIR is set.
void TestSubtitleOverlayLabel::outlineOrBoxAroundTheText()
{
    // The grey-blue frame is neither black nor yellow by the limits of blackish() and yellowish(),
    // so what those find comes from the label.
    Screen screen(QSize(552, 310), QColor(90, 120, 150));
    SubtitleOverlayLabel label(&screen);
    label.video_real_height = 1080;
    label.update_preview_style(QVariantMap{{QStringLiteral("text"), QStringLiteral("Translation above\n原文在下")},
                                           {QStringLiteral("font_size"), 32},
                                           {QStringLiteral("outline_color_hex"), QStringLiteral("#000000")},
                                           {QStringLiteral("outline_width"), 6},
                                           {QStringLiteral("margin_v"), 50}});
    label.show();
    const QImage outlined = screenPicture(screen);
    QVERIFY(!areaOf(outlined, blackish).isEmpty());
    QVERIFY(areaOf(outlined, yellowish).isEmpty());
    testsupport::saveScreenshot(screen, QStringLiteral("subtitleoverlay-outline"));
    // Only what changes is given; the text, font size and outline colour stay from the first call.
    // Adding a box colour switches the label from outline to box, and the text turns black to
    // stand out on yellow.
    label.update_preview_style(QVariantMap{{QStringLiteral("bg_color_hex"), QStringLiteral("rgb(255,222,0)")},
                                           {QStringLiteral("color_hex"), QStringLiteral("rgb(0,0,0)")},
                                           {QStringLiteral("outline_width"), 6}});
    const QImage boxed = screenPicture(screen);
    const QRect box = areaOf(boxed, yellowish);
    // The black outline colour is still set but not drawn in box mode, so the black pixels are the
    // text itself.
    const QRect text = areaOf(boxed, blackish);
    QVERIFY(!box.isEmpty());
    QVERIFY(!text.isEmpty());
    QVERIFY2(box.contains(text), qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    testsupport::saveScreenshot(screen, QStringLiteral("subtitleoverlay-box"));
}

// Creates the application object, which widgets and fonts need, before running the tests. The moc
// output is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestSubtitleOverlayLabel)
#include "tst_subtitleoverlaylabel.moc"
