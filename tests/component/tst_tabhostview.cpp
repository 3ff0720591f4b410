/*
 * Drives a TabHostView with three tabs and checks which page is shown, what the header button
 * looks like, when a page's deferred load runs, and which page receives a header click.
 * ProtocolPage gives the host canned answers and counts its calls; Host puts such pages next to a
 * bare widget. Loads run from the event loop, so a test waits past the delay to show that nothing
 * ran, and polls with a timeout to show that something did.
 */
#include "component/section/tabhostpage.h"
#include "component/section/tabhostview.h"
#include "kit/fluenticon.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"

#include <QAbstractButton>
#include <QStackedLayout>
#include <QTest>

namespace {

// A page that offers what the test asks of it and counts the host's calls.
class ProtocolPage final : public QWidget, public TabHostPage {
public:
    explicit ProtocolPage(QWidget *parent) : QWidget(parent) {}

    std::optional<TabHeaderButton> button;
    bool defers = false;
    // With false, init_load_done() gives nullopt and _on_init_loadview() counts every call.
    bool keepsFlag = true;
    bool _is_init_load = false;
    // Counts loads that passed the flag check, not calls: with the flag kept, two calls still give
    // 1.
    int loads = 0;
    int headerClicks = 0;

    std::optional<TabHeaderButton> rightBotton() const override { return button; }
    bool offers_init_loadview() const override { return defers; }
    std::optional<bool> init_load_done() const override
    {
        // nullopt is not the same as false: false means "not loaded yet", nullopt means the page
        // keeps no record, so the host goes on scheduling loads.
        return keepsFlag ? std::optional<bool>(_is_init_load) : std::nullopt;
    }
    void _on_init_loadview() override
    {
        if (keepsFlag && _is_init_load)
            return;
        ++loads;
        if (keepsFlag)
            _is_init_load = true;
    }
    void on_header_button_clicked() override { ++headerClicks; }
};

// Tab indexes follow the add_tab order: 0 is plain, without the protocol; 1 is first, which keeps
// a flag and shows a button; 2 is second, which keeps no flag and asks for a hidden button. The
// tests pass these numbers to on_tab_clicked().
class Host final : public TabHostView {
public:
    explicit Host(kit::PushButton *fixed = nullptr) : TabHostView(QStringLiteral("Host"), nullptr, fixed)
    {
        plain = new QWidget(this);
        first = new ProtocolPage(this);
        second = new ProtocolPage(this);
        first->defers = true;
        first->button = TabHeaderButton{true, kit::FluentIcon::ADD, QStringLiteral("添加术语")};
        second->defers = true;
        second->keepsFlag = false;
        // Has text and an icon although it is not to be shown, so only the false can account for a
        // hidden button.
        second->button = TabHeaderButton{false, kit::FluentIcon::SYNC, QStringLiteral("刷新列表")};
        add_tab(QStringLiteral("plain"), QStringLiteral("一"), plain);
        add_tab(QStringLiteral("first"), QStringLiteral("二"), first);
        add_tab(QStringLiteral("second"), QStringLiteral("三"), second);
        finish_tabs(QStringLiteral("plain"));
    }
    QWidget *plain;
    ProtocolPage *first;
    ProtocolPage *second;
};

QString iconName(const kit::PushButton &button)
{
    // Gives an empty name for a null icon or one of another class, so a wrong icon fails the
    // comparison instead of crashing.
    const auto *icon = dynamic_cast<const kit::FluentIcon *>(button.kitIcon().fluent());
    return icon ? icon->name() : QString();
}

// Longer than the host's 300 ms delay.
constexpr int kPastDelayMs = 600;

}  // namespace

class TestTabHostView : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheFirstTabWithTheButtonHidden()
    {
        Host host;
        QCOMPARE(host.stacked_layout->currentWidget(), host.plain);
        QCOMPARE(host.pivot->currentRouteKey(), QStringLiteral("plain"));
        // isHidden() reads the button's own state; isVisible() would be false throughout, because
        // the host is never shown.
        QVERIFY(host.action_button->isHidden());
        QCOMPARE(host.separator->maximumHeight(), 1);
        QCOMPARE(host.main_layout->itemAt(1)->widget(), host.container_widget);
        // Without this wait the check would pass even if a load had been scheduled.
        QTest::qWait(kPastDelayMs);
        QCOMPARE(host.first->loads, 0);
    }

    void firstLoadIsDeferredAndGuardedByThePage()
    {
        Host host;
        host.pivot->item(QStringLiteral("first"))->click();
        // The button follows at once; the load only after the delay.
        QVERIFY(!host.action_button->isHidden());
        QCOMPARE(host.action_button->text(), QStringLiteral("添加术语"));
        QCOMPARE(iconName(*host.action_button), QStringLiteral("ADD"));
        QCOMPARE(host.first->loads, 0);
        // A second click inside the delay schedules a second call; the page's flag stops it.
        host.on_tab_clicked(1);
        // Leaving the tab does not cancel the load of the page that was clicked.
        host.on_tab_clicked(0);
        QVERIFY(host.action_button->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(host.first->_is_init_load, true, 2000);
        // The flag turns true on the first call while the second may still be pending, so wait
        // again before counting.
        QTest::qWait(kPastDelayMs);
        QCOMPARE(host.first->loads, 1);
        QCOMPARE(host.stacked_layout->currentWidget(), host.plain);

        // Once loaded, a later visit schedules nothing.
        host.on_tab_clicked(1);
        QTest::qWait(kPastDelayMs);
        QCOMPARE(host.first->loads, 1);
    }

    void pageWithoutAFlagLoadsOnEveryVisit()
    {
        Host host;
        host.on_tab_clicked(2);
        QVERIFY(host.action_button->isHidden());  // show false
        QTRY_COMPARE_WITH_TIMEOUT(host.second->loads, 1, 2000);
        // The tab is already current, yet the click schedules another load: loads goes from 1 to
        // 2.
        host.on_tab_clicked(2);
        QTRY_COMPARE_WITH_TIMEOUT(host.second->loads, 2, 2000);
    }

    void headerClickGoesToTheCurrentPageOnly()
    {
        Host host;
        host.on_tab_clicked(0);
        host.on_action_button_clicked();  // a page without the protocol: nothing
        host.on_tab_clicked(1);
        host.action_button->click();
        QCOMPARE(host.first->headerClicks, 1);
        QCOMPARE(host.second->headerClicks, 0);
    }

    void fixedButtonIsLeftToItsOwner()
    {
        // Must be on the heap: the host becomes its parent and deletes it.
        auto *fixed = new kit::PrimaryPushButton(QStringLiteral("创建音色"));
        Host host(fixed);
        QCOMPARE(host.action_button, fixed);
        QCOMPARE(fixed->parent(), &host);
        QVERIFY(!fixed->isHidden());
        // One page asks for a visible button and the other for a hidden one; neither request may
        // touch the fixed button.
        host.on_tab_clicked(1);
        host.on_tab_clicked(2);
        QCOMPARE(fixed->text(), QStringLiteral("创建音色"));
        QVERIFY(!fixed->isHidden());
        fixed->click();
        // second is the current page, so its counter would rise if the host had handled the click.
        QCOMPARE(host.second->headerClicks, 0);
        // The pages' deferred loads still run.
        QTRY_COMPARE_WITH_TIMEOUT(host.first->loads, 1, 2000);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below for the
// test to link.
QTEST_MAIN(TestTabHostView)
#include "tst_tabhostview.moc"
