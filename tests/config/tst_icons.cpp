#include "config/myfluenticon.h"
#include "config/resourcesrc.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QSvgRenderer>
#include <QTest>

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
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

void TestIcons::everyMemberHasItsGlyph()
{
    const QList<MyFluentIcon> members = MyFluentIcon::members();
    QCOMPARE(members.size(), 18);
    for (const MyFluentIcon &icon : members) {
        QCOMPARE(icon.name(), icon.value().toUpper());
        QVERIFY2(QSvgRenderer(icon.path()).isValid(), qPrintable(icon.path()));
    }
    QCOMPARE(MyFluentIcon(MyFluentIcon::VIDEOTOTRANS).path(), QStringLiteral(":/icons/videototrans.svg"));
}

void TestIcons::pathIgnoresTheme()
{
    const MyFluentIcon bold = MyFluentIcon::BOLD;
    QCOMPARE(bold.path(kit::Theme::Light), QStringLiteral(":/icons/bold.svg"));
    QCOMPARE(bold.path(kit::Theme::Dark), bold.path(kit::Theme::Light));
    QCOMPARE(bold.path(), bold.path(kit::Theme::Light));
}

void TestIcons::lookupByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("member");
    QTest::newRow("upper case") << "SUBTITLE" << int(MyFluentIcon::SUBTITLE);
    QTest::newRow("lower case") << "subtitle" << int(MyFluentIcon::SUBTITLE);
    QTest::newRow("card glyph") << "wengaopipei" << int(MyFluentIcon::WENGAOPIPEI);
    QTest::newRow("unknown") << "ARROW_UP" << -1;
}

void TestIcons::lookupByName()
{
    QFETCH(QString, name);
    QFETCH(int, member);
    const std::optional<MyFluentIcon> found = MyFluentIcon::fromName(name);
    QCOMPARE(found.has_value(), member >= 0);
    if (found)
        QCOMPARE(int(found->member()), member);
}

void TestIcons::compressedGlyphReadsBackWhole()
{
    const QResource compressed(QStringLiteral(":/icons/audiotosub.svg"));
    QCOMPARE(compressed.compressionAlgorithm(), QResource::ZlibCompression);
    QFile source(QStringLiteral(VESK_TEST_SOURCE_DIR "/../src/config/resources/icons/audiotosub.svg"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile fromResource(QStringLiteral(":/icons/audiotosub.svg"));
    QVERIFY(fromResource.open(QIODevice::ReadOnly));
    QCOMPARE(fromResource.readAll(), source.readAll());
    for (const MyFluentIcon &icon : MyFluentIcon::members()) {
        if (icon.member() != MyFluentIcon::AUDIOTOSUB)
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
        QVERIFY(ico.jumpToImage(i));
        sizes.append(ico.read().width());
    }
    QCOMPARE(sizes, (QList<int>{256, 128, 96, 64, 32, 20, 16}));

    QImageReader touming(QStringLiteral(":/icons/touming"));
    QCOMPARE(touming.format(), QByteArray("jpeg"));
    QCOMPARE(touming.size(), QSize(90, 56));
}

void TestIcons::drawnInTheGivenColour()
{
    const QColor flow(0x3B, 0x82, 0xF6);
    const QImage image = MyFluentIcon(MyFluentIcon::BOLD).icon(flow).pixmap(QSize(64, 64)).toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                ++drawn;
                QCOMPARE(pixel.rgb(), flow.rgb());
            }
        }
    }
    QVERIFY(drawn > 100);

    kit::setTheme(kit::Theme::Dark);
    const QIcon pair = MyFluentIcon(MyFluentIcon::WHAT).colored(QColor("#111111"), QColor("#ffffff"));
    const QImage dark = pair.pixmap(QSize(48, 48)).toImage();
    kit::setTheme(kit::Theme::Light);
    const QImage light = pair.pixmap(QSize(48, 48)).toImage();
    QCOMPARE(dark.pixelColor(24, 4).rgb(), QColor("#ffffff").rgb());  // top of the ring
    QCOMPARE(light.pixelColor(24, 4).rgb(), QColor("#111111").rgb());
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
