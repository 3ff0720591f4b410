/*
 * Checks that labels, style sheets, disabled controls and icons follow the kit's theme and theme
 * colour. Tests switch the theme with kit::setTheme() and read back a palette, a font or the sheet
 * text, while the icon tests draw into an image and let dominantColour() name the result. Theme
 * and theme colour are shared by all tests in the run: init() puts the theme back to light before
 * each one, but the colour has to be restored by the test that changes it.
 */
#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The most frequent opaque colour of an icon drawn into a 48 x 48 image.
QColor dominantColour(const kit::FluentIconBase &icon, const QColor &fill = {})
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read. Theme::Auto makes the icon
        // follow the theme in force, which lets iconColours() switch themes between calls.
        QPainter p(&img);
        icon.render(&p, QRectF(0, 0, 48, 48), kit::Theme::Auto, fill);
    }
    QMap<QRgb, int> counts;
    // Only fully opaque pixels count, so blended edge pixels cannot win and the untouched
    // background is ignored.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                ++counts[img.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = 0;
    // The map is sorted by colour value and the comparison is strict, so on a tie the lowest value
    // wins and the result is repeatable.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    // An image without an opaque pixel gives an invalid colour; everyIconFileRenders() relies on
    // that to detect an icon that draws nothing.
    return most ? QColor::fromRgb(best) : QColor();
}

}  // namespace

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so a test may end in the
    // dark theme without affecting the next.
    void init() { kit::setTheme(kit::Theme::Light); }

    void themeChangeEmitsOnceAndAutoResolves()
    {
        QSignalSpy spy(&kit::ThemeState::instance(), &kit::ThemeState::changed);
        kit::setTheme(kit::Theme::Dark);
        // Setting the theme already in force must not emit again, hence a count of 1 and not 2.
        kit::setTheme(kit::Theme::Dark);
        QCOMPARE(spy.count(), 1);
        QVERIFY(kit::isDarkTheme());
        QVERIFY(kit::isDark(kit::Theme::Auto));
        QVERIFY(!kit::isDark(kit::Theme::Light));
    }

    void labelColoursFollowTheme()
    {
        kit::CaptionLabel label(QStringLiteral("说明"));
        // Set by property name: a name the class did not declare would only create a dynamic
        // property, and the palette checks below would fail.
        label.setProperty("lightColor", QColor(102, 102, 102));
        label.setProperty("darkColor", QColor(213, 213, 213));
        label.setProperty("pixelFontSize", 12);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(102, 102, 102));
        kit::setTheme(kit::Theme::Dark);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(213, 213, 213));
        QCOMPARE(label.font().pixelSize(), 12);
        // Unset colours fall back to the theme's text colour.
        kit::BodyLabel plain;
        // The label was created while dark was in force, so it must start with the dark text
        // colour and then follow the switch to light.
        QCOMPARE(plain.textColor(), kit::colors(true).text);
        kit::setTheme(kit::Theme::Light);
        QCOMPARE(plain.textColor(), kit::colors(false).text);
    }

    // A parent's sheet that changes after the theme did (a row's hover tint) restyles the label
    // again: it keeps the theme's colour, not the one it had when the sheet first styled it.
    void labelColourSurvivesARestyle()
    {
        QWidget row;
        row.setObjectName(QStringLiteral("row"));
        row.setStyleSheet(QStringLiteral("#row { background-color: transparent; }"));
        auto *name = new kit::BodyLabel(QStringLiteral("clip.mp4"), &row);
        auto *caption = new kit::CaptionLabel(QStringLiteral("刚刚"), &row);
        caption->setTextColor(QColor(102, 102, 102), QColor(170, 170, 170));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Added after the row was shown, so it missed the row's first styling, and it stays hidden
        // because nothing shows it.
        auto *state = new kit::BodyLabel(QStringLiteral("未完成"), &row);
        const QColor grey(102, 102, 102);
        state->setTextColor(grey, grey);
        const QColor accent(16, 185, 129);
        // Dark comes first because init() left the theme light; this way both passes are real
        // theme changes.
        for (const bool dark : {true, false}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            // Each pass ends on the transparent sheet, so the tinted one that starts the next pass
            // is a change again.
            for (const char *sheet : {"#row { background-color: rgba(0, 0, 0, 0.05); }", "#row { background-color: transparent; }"}) {
                row.setStyleSheet(QLatin1String(sheet));
                QCOMPARE(name->palette().color(QPalette::WindowText), kit::colors(dark).text);
                QCOMPARE(caption->palette().color(QPalette::WindowText), dark ? QColor(170, 170, 170) : grey);
            }
        }
        // A colour given later (the draft became done) outlasts a restyle too.
        state->setTextColor(accent, accent);
        row.setStyleSheet(QStringLiteral("#row { background-color: rgba(0, 0, 0, 0.05); }"));
        QCOMPARE(state->palette().color(QPalette::WindowText), accent);
        // A colour a sheet gives the label is the sheet's.
        row.setStyleSheet(QStringLiteral("kit--BodyLabel { color: #123456; }"));
        // Style sheets write the namespace separator as two dashes, so kit--BodyLabel selects
        // kit::BodyLabel.
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(QStringLiteral("#123456")));
    }

    void customStyleSheetSwitchesWithTheme()
    {
        kit::PushButton button(QStringLiteral("确定"));
        kit::setCustomStyleSheet(&button, QStringLiteral("#x{color:red;}"), QStringLiteral("#x{color:blue;}"));
        // The custom part must come last, where it wins over kit rules of equal specificity. No
        // object here is named x; the rule only serves as a marker in the text.
        QVERIFY(button.styleSheet().endsWith(QStringLiteral("#x{color:red;}")));
        QVERIFY(button.styleSheet().contains(QStringLiteral("kit--PushButton")));
        kit::setTheme(kit::Theme::Dark);
        QVERIFY(button.styleSheet().endsWith(QStringLiteral("#x{color:blue;}")));
        // A sheet the caller sets itself is left alone by later theme changes.
        button.setStyleSheet(QStringLiteral("QPushButton{background:#dc3545;}"));
        kit::setTheme(kit::Theme::Light);
        QCOMPARE(button.styleSheet(), QStringLiteral("QPushButton{background:#dc3545;}"));
    }

    void readableWhenDisabled_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("chip");
        QTest::newRow("language chip, light") << false << true;
        QTest::newRow("language chip, dark") << true << true;
        QTest::newRow("glossary text, light") << false << false;
        QTest::newRow("glossary text, dark") << true << false;
    }

    // A disabled chip or text box that only shows a value reaches 4.5:1 on its own fill over the
    // page, in both themes; the kit's plain disabled colour does not, which is why it is needed.
    void readableWhenDisabled()
    {
        QFETCH(bool, dark);
        QFETCH(bool, chip);
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        // The control colour is laid over the page background first, since contrast is measured
        // between the colours as finally seen.
        const QColor fill = kit::over(kit::colors(dark).control, kit::pageBackground(dark));
        std::unique_ptr<QWidget> widget;
        if (chip)
            widget = std::make_unique<kit::PillPushButton>(QStringLiteral("en"));
        else
            widget = std::make_unique<kit::PlainTextEdit>();
        widget->setEnabled(false);
        const QPalette::ColorRole role = chip ? QPalette::ButtonText : QPalette::Text;
        // Reads the palette afresh on each call, after ensurePolished() has applied any pending
        // sheet. It keeps the fill of the starting theme, which is why the check after the theme
        // switch works out its own.
        const auto ratio = [&] {
            widget->ensurePolished();
            const QColor text = widget->palette().color(QPalette::Disabled, role);
            return kit::contrastRatio(kit::over(text, fill), fill);
        };
        // Shows that the plain disabled colour falls short; without this the check after
        // setReadableWhenDisabled() could pass with that call doing nothing.
        QVERIFY2(ratio() < 4.5, qPrintable(QString::number(ratio())));
        kit::setReadableWhenDisabled(widget.get());
        QVERIFY2(ratio() >= 4.5, qPrintable(QString::number(ratio())));
        // The sheet follows a later change of theme.
        kit::setTheme(dark ? kit::Theme::Light : kit::Theme::Dark);
        const QColor other = kit::over(kit::colors(!dark).control, kit::pageBackground(!dark));
        widget->ensurePolished();
        const QColor text = widget->palette().color(QPalette::Disabled, role);
        QVERIFY(kit::contrastRatio(kit::over(text, other), other) >= 4.5);
    }

    void themeColourReachesPrimaryButtonSheet()
    {
        kit::PrimaryPushButton button(QStringLiteral("开始"));
        QVERIFY(button.styleSheet().contains(kit::qss(QColor("#10B981"))));
        // The button already exists, so this checks that its sheet is rebuilt, not just built with
        // the right colour.
        kit::setThemeColor(QColor("#ff0000"));
        QVERIFY(button.styleSheet().contains(kit::qss(QColor("#ff0000"))));
        // init() resets only the theme, so without this line later tests would run with red.
        kit::setThemeColor(QColor("#10B981"));
    }

    void iconLookupByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("member") << "HEADPHONE" << true;
        QTest::newRow("lower case is not a name") << "headphone" << false;
        QTest::newRow("unknown") << "NO_SUCH_ICON" << false;
    }
    void iconLookupByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const auto icon = kit::FluentIcon::fromName(name);
        // A mismatch returns here, so the path below is read only from an icon that was found.
        // That path is fixed to the headphone file; another row with found = true would need its
        // own expected path.
        QCOMPARE(icon.has_value(), found);
        if (found)
            QCOMPARE(icon->path(), QStringLiteral(":/kit/icons/headphone.svg"));
    }

    void everyIconFileRenders()
    {
        for (const kit::FluentIcon &icon : kit::FluentIcon::all()) {
            QVERIFY2(QFile::exists(icon.path()), qPrintable(icon.name()));
            // A file can exist and still draw nothing, so each icon is also rendered.
            QVERIFY2(dominantColour(icon).isValid(), qPrintable(icon.name()));
        }
    }

    void iconColours()
    {
        // Default: theme text colour; fill: every shape; colored: per theme.
        QCOMPARE(dominantColour(kit::FluentIcon::PAUSE_BOLD), QColor(27, 27, 27));
        QCOMPARE(dominantColour(kit::FluentIcon::PAUSE_BOLD, QColor("#10B981")), QColor("#10B981"));
        // Made once under light and drawn again after the switch to dark, which shows that the
        // pair picks its colour when drawn.
        const auto pair = kit::FluentIcon::PAUSE_BOLD.colored(QColor("#666666"), QColor("#aaaaaa"));
        QCOMPARE(dominantColour(pair), QColor("#666666"));
        kit::setTheme(kit::Theme::Dark);
        QCOMPARE(dominantColour(pair), QColor("#aaaaaa"));
        QCOMPARE(dominantColour(kit::FluentIcon::PAUSE_BOLD), QColor(255, 255, 255));
    }

    void fontHasCjkFallback()
    {
        // Looks for the family name in the font's list, which does not require the font to be
        // installed.
        QVERIFY(kit::font().families().contains(QStringLiteral("Noto Sans CJK SC")));
        QCOMPARE(kit::font(12).pixelSize(), 12);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
