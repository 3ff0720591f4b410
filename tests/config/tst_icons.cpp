/*
 * Checks the icon resources and the MyFluentIcon members that name them: lookup, paths, stored
 * form and drawing. initTestCase() registers the resources once, before the tests read from
 * ":/icons/". Drawing tests render into a QImage and pass it to pixelsDrawnIn(), whose -1 for a
 * foreign colour fails the same "more than n pixels" check as an empty picture. QTEST_MAIN
 * supplies the application object that pixmaps and icons need.
 */
#include "config/gui/appicon.h"
#include "config/gui/myfluenticon.h"
#include "config/resourcesrc.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Pixels fully covered by the glyph; -1 when one of them is not `color`. Where two antialiased
// edges overlap, premultiplied blending may round a channel by one.
int pixelsDrawnIn(const QImage &image, const QColor &color)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly transparent edge pixels are left out, as their stored colour is too coarse to
            // compare.
            if (pixel.alpha() < 255)
                continue;
            // For a requested red of 0x3B, which is 59, values from 58 to 60 pass. One channel
            // outside its range rejects the whole image.
            if (qAbs(pixel.red() - color.red()) > 1 || qAbs(pixel.green() - color.green()) > 1
                || qAbs(pixel.blue() - color.blue()) > 1)
                return -1;
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyMemberHasItsGlyph_data();
    void everyMemberHasItsGlyph();
    void pathIgnoresTheme();
    void lookupByName_data();
    void lookupByName();
    void compressedGlyphReadsBackWhole();
    void applicationIconAndCheckerboard();
    void drawnInTheGivenColour();
};

void TestIcons::initTestCase()
{
    registerResources();
}

// Makes one row per member, so a new member is tested without a new row here, but the count and
// possibly the last member must be updated with it.
void TestIcons::everyMemberHasItsGlyph_data()
{
    QTest::addColumn<QString>("name");
    const QList<MyFluentIcon> members = MyFluentIcon::members();
    QCOMPARE(members.size(), 18);
    QCOMPARE(members.first(), MyFluentIcon::BOLD);
    QCOMPARE(members.last(), MyFluentIcon::VIDEOTOTRANS);
    for (const MyFluentIcon &icon : members)
        QTest::newRow(qPrintable(icon.name())) << icon.name();
}

// Through the kit's own painting path: every shape of the file must take the requested colour,
// so a shape drawn without a fill or stroke attribute (left black) fails here.
void TestIcons::everyMemberHasItsGlyph()
{
    QFETCH(QString, name);
    const MyFluentIcon icon = *MyFluentIcon::fromName(name);
    // The lower-case name doubles as the file name: BOLD gives "bold" and ":/icons/bold.svg".
    QCOMPARE(icon.value(), name.toLower());
    QCOMPARE(icon.path(), QStringLiteral(":/icons/") + icon.value() + QStringLiteral(".svg"));

    const kit::IconSource source = icon;
    const QColor flow(0x3B, 0x82, 0xF6);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which the count would otherwise take for drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    source.paint(&painter, QRectF(0, 0, 64, 64), flow);
    // Painting has to be finished before the image is read.
    painter.end();
    QVERIFY2(pixelsDrawnIn(image, flow) > 20, qPrintable(icon.path()));
}

void TestIcons::pathIgnoresTheme()
{
    // The path is the same file for either theme and for the default argument; only the colour
    // varies when drawing.
    const MyFluentIcon &bold = MyFluentIcon::BOLD;
    QCOMPARE(bold.path(kit::Theme::Light), QStringLiteral(":/icons/bold.svg"));
    QCOMPARE(bold.path(kit::Theme::Dark), bold.path(kit::Theme::Light));
    QCOMPARE(bold.path(), bold.path(kit::Theme::Light));
}

// Case is ignored in the lookup. An empty member column means that no match is expected, as for a
// name that belongs to the kit's icons.
void TestIcons::lookupByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("member");
    QTest::newRow("upper case") << "SUBTITLE" << "SUBTITLE";
    QTest::newRow("lower case") << "subtitle" << "SUBTITLE";
    QTest::newRow("mixed case") << "VideoToTrans" << "VIDEOTOTRANS";
    QTest::newRow("card glyph") << "wengaopipei" << "WENGAOPIPEI";
    QTest::newRow("kit icon name") << "ARROW_UP" << "";
}

void TestIcons::lookupByName()
{
    QFETCH(QString, name);
    QFETCH(QString, member);
    const std::optional<MyFluentIcon> found = MyFluentIcon::fromName(name);
    QCOMPARE(found.has_value(), !member.isEmpty());
    if (found)
        QCOMPARE(found->name(), member);
}

void TestIcons::compressedGlyphReadsBackWhole()
{
    // QResource shows how the data is stored, while QFile hands out the decompressed bytes.
    // Comparing those with the file in the source tree proves that the whole glyph comes back.
    const QResource compressed(QStringLiteral(":/icons/audiotosub.svg"));
    QCOMPARE(compressed.compressionAlgorithm(), QResource::ZlibCompression);
    QFile source(QStringLiteral(VESK_TEST_SOURCE_DIR "/../src/config/resources/icons/audiotosub.svg"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile fromResource(QStringLiteral(":/icons/audiotosub.svg"));
    QVERIFY(fromResource.open(QIODevice::ReadOnly));
    QCOMPARE(fromResource.readAll(), source.readAll());
    // The other members must be stored uncompressed, which leaves this glyph as the one among them
    // that exercises decompression.
    for (const MyFluentIcon &icon : MyFluentIcon::members()) {
        if (icon != MyFluentIcon::AUDIOTOSUB)
            QCOMPARE(QResource(icon.path()).compressionAlgorithm(), QResource::NoCompression);
    }
}

void TestIcons::applicationIconAndCheckerboard()
{
    QImageReader ico(QStringLiteral(":/icons/ico"));
    QCOMPARE(ico.format(), QByteArray("ico"));
    QCOMPARE(ico.imageCount(), 7);
    QList<int> sizes;
    for (int i = 0; i < ico.imageCount(); ++i) {
        // Selects the frame before reading it, so the widths are collected in file order, largest
        // first.
        QVERIFY(ico.jumpToImage(i));
        sizes.append(ico.read().width());
    }
    QCOMPARE(sizes, (QList<int>{256, 128, 96, 64, 32, 20, 16}));
    // Decoded as the program does it, on a worker started ahead.
    prepareApplicationIcon();
    QList<int> held;
    for (const QSize &size : applicationIcon().availableSizes())
        held.append(size.width());
    // Sorted downwards to match the file's order, so the order in which the icon lists its sizes
    // doesn't matter.
    std::sort(held.begin(), held.end(), std::greater<>());
    QCOMPARE(held, sizes);

    QImageReader touming(QStringLiteral(":/icons/touming"));
    // The resource name has no extension, so the format comes from the content.
    QCOMPARE(touming.format(), QByteArray("jpeg"));
    QCOMPARE(touming.size(), QSize(90, 56));
}

void TestIcons::drawnInTheGivenColour()
{
    const QColor flow(0x3B, 0x82, 0xF6);
    const QImage image = MyFluentIcon::BOLD.icon(kit::Theme::Auto, flow).pixmap(QSize(64, 64)).toImage();
    QVERIFY(pixelsDrawnIn(image, flow) > 100);

    // One colour per theme, chosen when painted.
    const QIcon pair = MyFluentIcon::WHAT.colored(QColor("#111111"), QColor("#ffffff")).icon();
    // The icon was built before either theme is set, so a colour fixed at creation would fail one
    // of the two checks below.
    kit::setTheme(kit::Theme::Dark);
    const QImage dark = pair.pixmap(QSize(48, 48)).toImage();
    kit::setTheme(kit::Theme::Light);
    const QImage light = pair.pixmap(QSize(48, 48)).toImage();
    // x = 24 is the middle of the 48 pixel width, and y = 4 lies just below the upper edge.
    QCOMPARE(dark.pixelColor(24, 4).rgb(), QColor("#ffffff").rgb());  // top of the ring
    QCOMPARE(light.pixelColor(24, 4).rgb(), QColor("#111111").rgb());
    QVERIFY(pixelsDrawnIn(light, QColor("#111111")) > 100);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
