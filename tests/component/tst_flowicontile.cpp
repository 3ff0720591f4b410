/*
 * Checks how a tool button is tinted and given its icon from a card's colour and icon name. The
 * table-driven test compares the style sheet, the icon's path and its light-theme fill with
 * expected values. The second test measures the contrast of the dark-theme fill against the tile
 * as it looks on the page. Both use icons from the application's resources, which are registered
 * once before the first test.
 */
#include "component/section/flowicontile.h"
#include "config/appglobal.h"
#include "config/gui/myfluenticon.h"
#include "config/resourcesrc.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QTest>

#include <cmath>

class TestFlowIconTile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    void tile_data();
    void tile();
    void darkTileKeepsTheIconLegible();
};

void TestFlowIconTile::tile_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("iconPath");
    QTest::newRow("card colour") << "#10B981" << "zhuanxie" << "16, 185, 129" << "#10b981" << MyFluentIcon::ZHUANXIE.path();
    // An empty colour falls back to the same green as the row above, and the icon name is matched
    // whatever its case.
    QTest::newRow("application colour") << "" << "ZHUANXIE" << "16, 185, 129" << "#10b981"
                                        << MyFluentIcon::ZHUANXIE.path();
    QTest::newRow("another colour") << "#ffba73" << "subtitle" << "255, 186, 115" << "#ffba73"
                                    << MyFluentIcon::SUBTITLE.path();
    QTest::newRow("kit icon") << "#607d8b" << "alignment" << "96, 125, 139" << "#607d8b"
                              << kit::FluentIcon::ALIGNMENT.path();
    // A name that neither icon set knows still gives a usable icon, the kit's UP.
    QTest::newRow("unknown icon") << "#607d8b" << "nosuchicon" << "96, 125, 139" << "#607d8b" << kit::FluentIcon::UP.path();
}

void TestFlowIconTile::tile()
{
    QFETCH(QString, color);
    QFETCH(QString, icon);
    QFETCH(QString, rgb);
    QFETCH(QString, drawn);
    QFETCH(QString, iconPath);
    kit::ToolButton button;
    // The sheet's selector is #ToolButton, so it applies to the button only under this object
    // name.
    button.setObjectName(QStringLiteral("ToolButton"));
    set_flow_icon_tile(&button, color, icon);
    const QString sheet = QStringLiteral("#ToolButton { border: 1px solid rgba(%1, 0.15); background-color: rgba(%1, 0.1); }")
                              .arg(rgb);
    // The same tint in both themes, after the kit's own sheet.
    QVERIFY2(button.styleSheet().endsWith(sheet), qPrintable(button.styleSheet()));
    // A theme change may rebuild the button's sheet, so the tint is checked again after it. Light
    // is restored because the theme is shared by the whole process.
    kit::setTheme(kit::Theme::Dark);
    QVERIFY2(button.styleSheet().endsWith(sheet), qPrintable(button.styleSheet()));
    kit::setTheme(kit::Theme::Light);
    const kit::FluentIconBase *shown = button.kitIcon().fluent();
    QCOMPARE(shown->path(), iconPath);
    QCOMPARE(shown->fillFor(false, {}), QColor(drawn));  // the dark theme's: darkTileKeepsTheIconLegible
    QVERIFY(!button.kitIcon().qicon().pixmap(20, 20).isNull());
}

// On the dark tile every card's icon stands out: its thin lines are lightened until they do (the
// muted blue-grey and purple most); the light theme keeps each tool's own colour.
void TestFlowIconTile::darkTileKeepsTheIconLegible()
{
    // Weak colours are gathered and compared at the end, so one failing run names each of them
    // with its ratio.
    QStringList weak;
    for (const char *colour : {"#10B981", "#ffba73", "#607d8b", "#9c27b0", "#159be9", "#11CC5F"}) {
        kit::ToolButton button;
        button.setObjectName(QStringLiteral("ToolButton"));
        set_flow_icon_tile(&button, QString::fromLatin1(colour), QStringLiteral("audiototxt"));
        // The tile is 10% opaque, so the contrast is taken against the colour that results from
        // laying it over the dark page, not against the pure tint.
        QColor tile(QString::fromLatin1(colour));
        tile.setAlphaF(0.1);
        const QColor drawn = button.kitIcon().fluent()->fillFor(true, {});
        const double ratio = kit::contrastRatio(drawn, kit::over(tile, kit::pageBackground(true)));
        if (ratio < kFlowIconContrast)
            weak << QStringLiteral("%1: %2").arg(QString::fromLatin1(colour)).arg(ratio);
        QCOMPARE(button.kitIcon().fluent()->fillFor(false, {}), QColor(QString::fromLatin1(colour)));
        // Lightened, not replaced: each tool keeps its own hue.
        QVERIFY2(std::abs(drawn.hsvHue() - QColor(QString::fromLatin1(colour)).hsvHue()) <= 2, colour);
        if (QLatin1String(colour) == QLatin1String("#607d8b"))  // the dim one the dark theme showed
            QVERIFY(drawn != QColor(QString::fromLatin1(colour)));
    }
    QCOMPARE(weak, QStringList());
}

QTEST_MAIN(TestFlowIconTile)
#include "tst_flowicontile.moc"
