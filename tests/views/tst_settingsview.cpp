/*
 * Checks the settings page as a whole: its three tabs, the header button that changes with the
 * tab, and the glossary choices it publishes in appglobal when built. The tests share one database
 * with a single glossary, made in initTestCase() before any page. The glossary and style tabs load
 * their lists late, so the tests either wait for them or call the load method directly.
 */
#include "config/appglobal.h"
#include "kit/fluenticon.h"
#include "kit/infobar.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "support/mainwindowstandin.h"
#include "support/screenshot.h"
#include "utils/database/dbdatabase.h"
#include "views/settings/settingsview.h"
#include "views/settings/view/expstyleview.h"
#include "views/settings/view/llmconfigview.h"
#include "views/settings/view/shuyukuitem.h"
#include "views/settings/view/shuyukuview.h"

#include <QAbstractButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty name when the button has no icon or one of another kind, as the cast then yields
// null.
QString iconName(const kit::PushButton &button)
{
    const auto *icon = dynamic_cast<const kit::FluentIcon *>(button.kitIcon().fluent());
    return icon ? icon->name() : QString();
}

}  // namespace

class TestSettingsView : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(VeskAIDBDatabase::construct(m_dir.filePath(QStringLiteral("veskai.db"))));
        DbDatabse().add_glossary(QStringLiteral("影视"), QStringLiteral("神经网络=Neural Network"), 0, 1700000000);
    }

    void buildsItsTabsAndPublishesTheGlossaryChoices()
    {
        // Emptied first, so that the entries counted below come from building this page: the fixed
        // "none" choice plus the one stored glossary make 2.
        appglobal.shuyukulist.clear();
        SettingsView page;
        QCOMPARE(page.objectName(), QStringLiteral("SettingsView"));
        QCOMPARE(appglobal.shuyukulist.size(), 2);
        QCOMPARE(page.stacked_layout->count(), 3);
        QCOMPARE(page.stacked_layout->widget(0), page.llmconfig_view);
        QCOMPARE(page.stacked_layout->widget(1), page.shuyuku_view);
        QCOMPARE(page.stacked_layout->widget(2), page.expstyle_view);
        QCOMPARE(page.stacked_layout->currentIndex(), 0);
        QCOMPARE(page.pivot->currentRouteKey(), QStringLiteral("setting_llmconfig"));
        QCOMPARE(page.pivot->item(QStringLiteral("setting_shuyuku"))->text(), QStringLiteral("术语库"));
        QCOMPARE(page.pivot->item(QStringLiteral("setting_expstyle"))->text(), QStringLiteral("字幕预设"));
        QVERIFY(page.action_button->isHidden());
    }

    void eachTabSetsTheHeaderButtonAndLoadsOnce()
    {
        testsupport::MainWindowStandIn window;
        SettingsView page;
        page.pivot->item(QStringLiteral("setting_shuyuku"))->click();
        QCOMPARE(page.stacked_layout->currentWidget(), page.shuyuku_view);
        QVERIFY(!page.action_button->isHidden());
        QCOMPARE(page.action_button->text(), QStringLiteral("添加术语"));
        QCOMPARE(iconName(*page.action_button), QStringLiteral("ADD"));
        // Still empty right after the click because loading is deferred. The next check polls for
        // up to two seconds for the single stored glossary.
        QVERIFY(page.shuyuku_view->findChildren<ShuyukuItem *>().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(page.shuyuku_view->findChildren<ShuyukuItem *>().size(), 1, 2000);

        page.pivot->item(QStringLiteral("setting_expstyle"))->click();
        QCOMPARE(page.action_button->text(), QStringLiteral("刷新列表"));
        QCOMPARE(iconName(*page.action_button), QStringLiteral("SYNC"));
        // The label's text is final only after the load, so the flag is awaited first.
        QTRY_VERIFY_WITH_TIMEOUT(page.expstyle_view->_is_init_load, 2000);
        QCOMPARE(page.expstyle_view->scroll_CaptionLabel->text(), QStringLiteral("还没有任何预设的字幕样式"));
        page.action_button->click();
        QCOMPARE(window.findChildren<kit::InfoBar *>().last()->content(), QStringLiteral("还没有预设过样式"));

        page.pivot->item(QStringLiteral("setting_llmconfig"))->click();
        QVERIFY(page.action_button->isHidden());
    }

    void screenshots()
    {
        SettingsView page;
        page.resize(1000, 560);
        // Loads both lists at once, so the pictures do not depend on the deferred load.
        page.shuyuku_view->_on_init_loadview();
        page.expstyle_view->_on_init_loadview();
        const QStringList keys{"setting_llmconfig", "setting_shuyuku", "setting_expstyle"};
        for (int i = 0; i < keys.size(); ++i) {
            page.pivot->item(keys.at(i))->click();
            testsupport::saveThemedScreenshots(page, QStringLiteral("settings-tab%1").arg(i));
        }
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
