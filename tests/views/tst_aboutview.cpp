/*
 * Builds the about page and checks its parts, texts, colours, link and layout. The page takes its
 * colour, device id and group link from the global application state, so init() resets these and
 * the theme before each test. A test that needs other values sets them before it builds its page;
 * the link test also changes them afterwards, to show that an open page keeps its address.
 */
#include "config/appglobal.h"
#include "kit/cardwidget.h"
#include "kit/label.h"
#include "kit/theme.h"
#include "platform/shellreveal.h"
#include "support/formcheck.h"
#include "support/formpart.h"
#include "views/about/aboutview.h"
#include "views/about/aboutviewstyle.h"

#include <QPushButton>
#include <QTest>

using testsupport::formPart;

namespace {

const QString kDeviceId = QStringLiteral("0123456789abcdef0123456789abcdef");


// The address sits two levels deep, under "appInfo" and then "qunjumpUrl", so the braces build a
// map inside a map.
QVariantMap appDataWithGroupLink(const QString &url)
{
    return {{QStringLiteral("appInfo"), QVariantMap{{QStringLiteral("qunjumpUrl"), url}}}};
}

}  // namespace

class TestAboutView : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so a colour, id, link or
    // theme left by one test doesn't reach the next.
    void init()
    {
        appglobal.color = QStringLiteral("#10B981");
        appglobal.deviceId = kDeviceId;
        appglobal.app_data = appDataWithGroupLink(QStringLiteral("https://veskai.example.com/qun"));
        kit::setTheme(kit::Theme::Light);
    }

    void formHasItsPartsAndTexts()
    {
        const AboutView view;
        using formcheck::Expected;
        // Each entry gives an object name, its class and, for parts that show one, the text.
        // Renaming a part or rewording a label in the page means changing its entry here.
        const QList<Expected> table{
            {"AboutView", "AboutView"},
            {"pageLayout", "QVBoxLayout"},
            {"headerCard", "kit::SimpleCardWidget"},
            {"headerLayout", "QHBoxLayout"},
            {"iconWidget", "kit::IconWidget"},
            {"titleBlock", "QVBoxLayout"},
            {"titleRow", "QHBoxLayout"},
            {"titleLabel", "kit::TitleLabel", "Vesk AI"},
            {"badgeLabel", "kit::CaptionLabel", " MVP 版 "},
            {"subtitleLabel", "kit::SubtitleLabel", "本地化AI视频字幕翻译配音软件"},
            {"contentCard", "kit::SimpleCardWidget"},
            {"contentLayout", "QVBoxLayout"},
            {"introLabel", "kit::BodyLabel",
             "Vesk AI 是一款智能视频字幕翻译与配音软件，旨在解决视频全球化传播难题。\n"
             "我们充分利用本地算力，以低成本的方式平滑语言带来的鸿沟，高效助力中文内容出海，并实现海外优质视频的母语化体验。"},
            {"stageLabel", "kit::CaptionLabel",
             "💡 当前为 MVP 版本，更强大的自动配音、音色复刻与画面对齐功能正在陆续研发上线中，敬请期待！"},
            {"deviceLabel", "kit::BodyLabel", "本机设备ID：" + kDeviceId},
            {"footerCard", "kit::SimpleCardWidget"},
            {"footerLayout", "QHBoxLayout"},
            {"linkButton", "kit::HyperlinkButton", "加入官方QQ群 / 反馈"},
        };
        QCOMPARE(formcheck::mismatches(view, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(view), QStringList());
        QCOMPARE(formPart<QWidget>(view, "iconWidget")->size(), QSize(56, 56));
    }

    void deviceLineReadsTheIdAsItIs_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::newRow("id") << kDeviceId;
        // With no id yet, the label is expected to show its prefix alone and no placeholder.
        QTest::newRow("not yet computed") << QString();
    }
    void deviceLineReadsTheIdAsItIs()
    {
        QFETCH(QString, deviceId);
        appglobal.deviceId = deviceId;
        const AboutView view;
        QCOMPARE(formPart<QLabel>(view, "deviceLabel")->text(), QStringLiteral("本机设备ID：") + deviceId);
    }

    // The badge and the stage note keep their colours when the theme changes.
    void badgeAndStageNoteInBothThemes()
    {
        // This differs from the colour set in init(), so the stage note can only match the
        // expected FF 66 00 if it takes the global colour.
        appglobal.color = QStringLiteral("#FF6600");
        const AboutView view;
        auto *badge = formPart<kit::CaptionLabel>(view, "badgeLabel");
        auto *stage = formPart<kit::CaptionLabel>(view, "stageLabel");
        // The page starts in the light theme, so the first pass checks the starting state and the
        // next two the switch to dark and back, all on the same page.
        for (const kit::Theme theme : {kit::Theme::Light, kit::Theme::Dark, kit::Theme::Light}) {
            kit::setTheme(theme);
            QCOMPARE(badge->textColor(), QColor(Qt::white));
            QCOMPARE(badge->styleSheet(), aboutviewstyle::badge());
            QCOMPARE(stage->textColor(), QColor(0xFF, 0x66, 0x00));
        }
    }

    // The link is the one of the start-up data at construction, checked before it opens.
    void linkOpensTheGroupOfConstruction()
    {
        platform::setDetachedLauncher([this](const QString &, const QStringList &args) {
            opened << args.value(0);
            return true;
        });
        const AboutView view;
        // Set after the page was built, so the click below must still open the earlier address.
        appglobal.app_data = appDataWithGroupLink(QStringLiteral("https://veskai.example.com/later"));
        formPart<QPushButton>(view, "linkButton")->click();
        appglobal.app_data = appDataWithGroupLink(QStringLiteral("file:///etc/passwd"));
        const AboutView unsafe;
        formPart<QPushButton>(unsafe, "linkButton")->click();
        // One comparison covers both pages: a single entry means that the later address was not
        // used and that the file address never reached the launcher.
        QCOMPARE(opened, QStringList{QStringLiteral("https://veskai.example.com/qun")});
    }

    // The cards keep their natural height at the top of a tall page; the introduction wraps
    // inside its card on a narrow one.
    void cardsSitAtTheTop()
    {
        AboutView view;
        view.resize(600, 1400);
        view.show();
        // The sizes below count only once the page is shown and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *header = formPart<QWidget>(view, "headerCard");
        QCOMPARE(header->height(), header->sizeHint().height());
        // The page is 1400 high, so the last card must end above 700; cards stretched over the
        // spare height would reach further down.
        QVERIFY(formPart<QWidget>(view, "footerCard")->geometry().bottom() < view.height() / 2);
        auto *content = formPart<QWidget>(view, "contentCard");
        auto *intro = formPart<QLabel>(view, "introLabel");
        QVERIFY(intro->geometry().right() < content->width());
        // The text has one line break of its own and would fill two lines unwrapped, so more than
        // two line heights proves that it wraps.
        QVERIFY(intro->height() > 2 * intro->fontMetrics().height());
    }

private:
    // Filled by the launcher set in linkOpensTheGroupOfConstruction, which counts on it being
    // empty at the start.
    QStringList opened;  // addresses handed to the browser
};

// The page is made of widgets, so this test needs the main function that creates a full
// QApplication.
QTEST_MAIN(TestAboutView)
#include "tst_aboutview.moc"
