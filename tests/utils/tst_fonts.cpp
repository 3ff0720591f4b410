/*
 * Pins down how font family names are ordered, which installed family stands in for a missing one,
 * and which values count as a transparent colour. Qt Test runs each slot by itself; a slot ending
 * in _data fills a table, and its namesake then runs once per row and fetches the columns by name.
 * The ordering and colour rows are pure input and output, while two slots read the fonts of the
 * machine, so their outcome also depends on what is installed there.
 */
#include "utils/subtitle/fonts.h"
#include "utils/subtitle/utoolcolor.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void orderRules_data();
    void orderRules();
    void cutAt200KeepsPreferred();
    void installedFontsAreOrdered();
    void standInOfAFamily();
    void transparency_data();
    void transparency();
};

void TestFonts::orderRules_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("expected");
    // Names run in descending order, with the preferred ones lifted to the front. "Microsoft
    // YaHei" stays in its sorted place here because the Chinese names are present; the next row
    // shows it leading when they are not.
    QTest::newRow("both preferred") << QStringList{"Arial", "Microsoft YaHei", "微软雅黑", "Zed", "宋体"}
                                    << QStringList{"微软雅黑", "宋体", "Zed", "Microsoft YaHei", "Arial"};
    QTest::newRow("only latin preferred") << QStringList{"Arial", "Microsoft YaHei", "Zed"}
                                          << QStringList{"Microsoft YaHei", "Zed", "Arial"};
    // Only names that are blank throughout are dropped. "Noto " keeps its space and, being longer,
    // comes before "Noto" in descending order; the repeated "Arial" is not merged.
    QTest::newRow("none preferred, blanks dropped, trailing blank kept")
        << QStringList{"Arial", "   ", "", "Noto ", "Noto", "Arial"}
        << QStringList{"Noto ", "Noto", "Arial", "Arial"};
    // U+1F600 sorts above U+FFFD by code point, though its UTF-16 units (D83D...) sort below.
    QTest::newRow("code points beyond the basic plane")
        << QStringList{QString::fromUtf8("\xEF\xBF\xBD"), QString::fromUtf8("\xF0\x9F\x98\x80")}
        << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xBF\xBD")};
}

void TestFonts::orderRules()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, expected);
    QCOMPARE(utool::order_font_families(families), expected);
}

void TestFonts::cutAt200KeepsPreferred()
{
    // 250 names go in, 50 over the cut. In plain descending order the preferred name would be last
    // and lost, so this fails if the cut is made before the preferred name is moved up. What
    // remains is that name plus Z248 down to Z050.
    QStringList families;
    for (int i = 0; i < 249; ++i)
        families << QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0'));
    families << "Microsoft YaHei";  // sorts after every "Z..." name
    const QStringList out = utool::order_font_families(families);
    QCOMPARE(out.size(), 200);
    QCOMPARE(out.first(), QString("Microsoft YaHei"));
    QCOMPARE(out.at(1), QString("Z248"));
}

void TestFonts::installedFontsAreOrdered()
{
    const QStringList fonts = utool::get_all_fonts();
    QVERIFY(!fonts.isEmpty());
    QVERIFY(fonts.size() <= 200);
    // Ordering a list that is already ordered must change nothing, which checks the order without
    // knowing which fonts the machine has.
    QCOMPARE(fonts, utool::order_font_families(fonts));
}

void TestFonts::standInOfAFamily()
{
    const QStringList installed = QFontDatabase::families();
    QVERIFY(!installed.isEmpty());
    QCOMPARE(utool::installed_font_family(installed.first()), installed.first());
    // An installed family is matched without regard to case, but the answer keeps the caller's
    // spelling.
    QCOMPARE(utool::installed_font_family(installed.first().toUpper()), installed.first().toUpper());
    QCOMPARE(utool::installed_font_family(QString()), QString());
    const QString missing = QStringLiteral("微软雅黑");
    QVERIFY(!installed.contains(missing, Qt::CaseInsensitive));
    const QString standIn = utool::installed_font_family(missing);
    QVERIFY2(installed.contains(standIn), qPrintable(standIn));
    QVERIFY(QFontDatabase::writingSystems(standIn).contains(QFontDatabase::SimplifiedChinese));
    QCOMPARE(utool::stand_in_label(missing), QStringLiteral("微软雅黑（未安装，以 ") + standIn + QStringLiteral(" 代替）"));
}

void TestFonts::transparency_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("expected");
    QTest::newRow("nothing") << QVariant() << true;
    QTest::newRow("empty") << QVariant("") << true;
    QTest::newRow("blanks") << QVariant("   ") << true;
    QTest::newRow("Transparent") << QVariant("TransParent") << true;
    QTest::newRow("#FFFFFF00") << QVariant("#FFFFFF00") << true;
    QTest::newRow("#abcdef00") << QVariant("#abcdef00") << true;
    QTest::newRow("#0000") << QVariant("#0000") << true;
    QTest::newRow("##ffffff00") << QVariant("##ffffff00") << true;
    QTest::newRow("#ffffff") << QVariant("#ffffff") << false;
    QTest::newRow("#fff") << QVariant("#fff") << false;
    // Alpha is read from the end, as in #RRGGBBAA: "#00abcdef" ends in ef and is not transparent,
    // though its first pair is 00.
    QTest::newRow("#00abcdef") << QVariant("#00abcdef") << false;
    QTest::newRow("#") << QVariant("#") << false;
    QTest::newRow("#ffffffzz") << QVariant("#ffffffzz") << false;
    QTest::newRow("rgba zero") << QVariant("rgba(0,0,0,0)") << true;
    QTest::newRow("RGBA 0.0") << QVariant("RGBA(255, 255, 255, 0.0)") << true;
    QTest::newRow("rgba space") << QVariant("rgba (0, 0, 0, 0)") << true;
    QTest::newRow("rgba half") << QVariant("rgba(0,0,0,0.5)") << false;
    QTest::newRow("rgb") << QVariant("rgb(255,255,255)") << false;
    QTest::newRow("rgba abc") << QVariant("rgba(0,0,0,abc)") << false;
    QTest::newRow("five parts") << QVariant("rgba(0,0,0,0,0)") << false;
    QTest::newRow("red") << QVariant("red") << false;
    QTest::newRow("hsla") << QVariant("hsla(0, 0%, 0%, 0)") << false;
    // A numeric zero is not taken for an empty value, unlike the null variant and the blank
    // strings above.
    QTest::newRow("number") << QVariant(0) << false;
}

void TestFonts::transparency()
{
    QFETCH(QVariant, input);
    QFETCH(bool, expected);
    QCOMPARE(utool::is_color_transparent(input), expected);
}

// The font database needs a GUI application object, so the guiless main used for non-GUI tests
// would not do here.
QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
