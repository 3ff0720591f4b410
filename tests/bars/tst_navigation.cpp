/*
 * Checks the navigation bar from a single row up to a whole window. The first tests drive one row:
 * its opacity, its icon slide and its painted pixels. The next ones drive a bar, where choosing
 * another row marks the target as about to be selected, moves an indicator and settles the
 * selection when the slide ends. The last two put the bar into a window and check that rows and
 * pages stay in step and that large pages scroll. Tests that look at a slide in progress do so
 * before the event loop can run, so the order of their calls matters.
 */
#include "kit/fluenticon.h"
#include "kit/fluentwindow.h"
#include "kit/navigationindicator.h"
#include "navigation/iconslideanimation.h"
#include "navigation/navigationbar.h"
#include "navigation/navigationbarpushbutton.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>

using kit::NavigationItemPosition;

// QTest runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. Each test builds its own widgets, so none relies on a
// widget left by another.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void rowOpacity_data();
    void rowOpacity();
    void rowSelectionStartsSlideOnlyOnChange();
    void rowPaintsSelectedLook();
    void firstSelectionSettlesAtOnce();
    void slideSettlesOnFinish();
    void newSelectionDuringSlideSettlesTarget();
    void clicksRespectSelectable();
    void duplicateKeyAndUnknownKey();
    void groupsAndGeometry();
    void pagesScrollWhenTheWindowIsSmaller();
    void frameRoutesPagesByObjectName();
};

// The table fixes which state wins. Disabled gives 0.4 even when the row is selected or hovered;
// selected gives 1.0 without a hover. Otherwise only a hover without a press gives 1.0, and the
// rest is 0.6.
void TestNavigation::rowOpacity_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("rest") << false << false << false << true << 0.6;
    QTest::newRow("hover") << false << false << true << true << 1.0;
    QTest::newRow("hover pressed") << false << true << true << true << 0.6;
    QTest::newRow("pressed outside") << false << true << false << true << 0.6;
    QTest::newRow("selected") << true << false << false << true << 1.0;
    QTest::newRow("selected disabled") << true << false << false << false << 0.4;
    QTest::newRow("hover disabled") << false << false << true << false << 0.4;
}

void TestNavigation::rowOpacity()
{
    QFETCH(bool, selected);
    QFETCH(bool, pressed);
    QFETCH(bool, enter);
    QFETCH(bool, enabled);
    QFETCH(qreal, opacity);
    QCOMPARE(NavigationBarPushButton::contentOpacity(selected, pressed, enter, enabled), opacity);
}

// Only a real change of the selected state starts the icon slide and clears the pending mark.
void TestNavigation::rowSelectionStartsSlideOnlyOnChange()
{
    NavigationBarPushButton row(kit::FluentIcon::MOVIE, QStringLiteral("视频翻译"), true);
    QCOMPARE(row.size(), QSize(150, 58));
    QCOMPARE(row.indicatorRect(), QRectF(0, 16, 4, 24));
    row.setAboutSelected(true);
    // The row is already unselected, so this call has to do nothing: the pending mark survives and
    // the animation stays stopped.
    row.setSelected(false);
    QVERIFY(row.isAboutSelected);
    QCOMPARE(row.iconAni->state(), QAbstractAnimation::Stopped);
    row.setSelected(true);
    QVERIFY(!row.isAboutSelected);
    QCOMPARE(row.iconAni->state(), QAbstractAnimation::Running);
    QCOMPARE(row.iconAni->duration(), 100);
    // The offset gets to 6 only as the event loop runs the 100 ms animation, hence the retrying
    // compare.
    QTRY_COMPARE(row.iconAni->getOffset(), 6.0);
}

// Samples single pixels of the grabbed row, so the coordinates hold at a device pixel ratio of 1.
// The bar covers x 0 to 4 and y 16 to 40: (2, 28) lies inside it and (2, 10) above it.
void TestNavigation::rowPaintsSelectedLook()
{
    kit::setTheme(kit::Theme::Light);
    NavigationBarPushButton row(kit::FluentIcon::MOVIE, QStringLiteral("视频翻译"), true);
    row.setSelected(true);
    QImage image = row.grab().toImage();
    QCOMPARE(image.pixelColor(2, 28), kit::themeColor());
    QCOMPARE(image.pixelColor(2, 10).rgb(), QColor(Qt::white).rgb());
    row.isPressed = true;
    image = row.grab().toImage();
    // y 17 lies inside the bar of a row that is not pressed. White here shows that the pressed bar
    // is shorter, while its middle at y 28 keeps the theme colour.
    QCOMPARE(image.pixelColor(2, 17).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(image.pixelColor(2, 28), kit::themeColor());
}

// With no earlier row to slide from, the first selection is complete as soon as the call returns.
void TestNavigation::firstSelectionSettlesAtOnce()
{
    NavigationBar bar;
    auto *a = qobject_cast<NavigationBarPushButton *>(bar.addItem("a", kit::FluentIcon::MOVIE, "A"));
    auto *b = qobject_cast<NavigationBarPushButton *>(bar.addItem("b", kit::FluentIcon::LANGUAGE, "B"));
    QVERIFY(!bar.currentItem());
    bar.setCurrentItem("a");
    QVERIFY(a->isSelected);
    QVERIFY(!b->isSelected);
    // The bar is never shown, so isVisible() would be false in any case. isHidden() still tells
    // whether the indicator itself was asked to show.
    QVERIFY(bar.indicator->isHidden());
    QCOMPARE(bar.currentItem(), a);
}

void TestNavigation::slideSettlesOnFinish()
{
    NavigationBar bar;
    bar.resize(158, 600);
    auto *a = bar.addItem("a", kit::FluentIcon::MOVIE, "A");
    auto *b = bar.addItem("b", kit::FluentIcon::LANGUAGE, "B");
    bar.show();
    bar.setCurrentItem("a");
    // The spy has to exist before the selection that starts the slide, or it could miss the
    // signal.
    QSignalSpy finished(bar.indicator, &kit::NavigationIndicator::aniFinished);
    bar.setCurrentItem("b");
    auto *rowA = static_cast<NavigationBarPushButton *>(a);
    auto *rowB = static_cast<NavigationBarPushButton *>(b);
    // During the slide the bar already names B as current, yet neither row is selected; B is only
    // marked as about to be.
    QCOMPARE(bar.currentItem(), rowB);
    QVERIFY(!rowA->isSelected);
    QVERIFY(!rowB->isSelected);
    QVERIFY(rowB->isAboutSelected);
    QVERIFY(bar.indicator->isVisible());
    // The slide starts on A's bar. The row sits at (4, 5) and its bar 16 below the row's top,
    // which gives (4, 21).
    QCOMPARE(bar.indicator->geometry(), QRect(4, 5 + 16, 4, 24));
    // Four times the slide's duration leaves room for a slow machine; wait() returns false if the
    // signal never comes.
    QVERIFY(finished.wait(kit::NavigationIndicator::duration * 4));
    QVERIFY(rowB->isSelected);
    QVERIFY(!rowB->isAboutSelected);
    QVERIFY(bar.indicator->isHidden());
    // The slide ended on B's bar.
    const QRectF end = kit::NavigationIndicator::slideRect(QRectF(4, 21, 4, 24), QRectF(4, 83, 4, 24), 1.0);
    // B's bar lies 62 below A's, a row of 58 and a gap of 4, so 21 becomes 83. The indicator is
    // hidden by now, so slideRect is asked directly.
    QCOMPARE(end, QRectF(4, 83, 4, 24));
    // Choosing the current row again starts no slide.
    bar.setCurrentItem("b");
    QVERIFY(!bar.indicator->isVisible());
}

// No event loop runs between the selections, so the slide from A to C is still under way when B is
// chosen. C loses its pending mark without ever being selected.
void TestNavigation::newSelectionDuringSlideSettlesTarget()
{
    NavigationBar bar;
    bar.resize(158, 600);
    auto *a = static_cast<NavigationBarPushButton *>(bar.addItem("a", kit::FluentIcon::MOVIE, "A"));
    auto *b = static_cast<NavigationBarPushButton *>(bar.addItem("b", kit::FluentIcon::LANGUAGE, "B"));
    auto *c = static_cast<NavigationBarPushButton *>(bar.addItem("c", kit::FluentIcon::VOLUME, "C"));
    bar.show();
    bar.setCurrentItem("a");
    bar.setCurrentItem("c");
    QVERIFY(!c->isSelected);
    bar.setCurrentItem("b");
    QVERIFY(!a->isSelected);
    QVERIFY(!c->isSelected);
    QVERIFY(!c->isAboutSelected);
    QVERIFY(b->isAboutSelected);
    QVERIFY(bar.indicator->isVisible());
    // The new slide starts from C's bar, the target of the one it replaced, and not from A's.
    QCOMPARE(bar.indicator->geometry().top(), c->mapTo(&bar, QPoint(0, 16)).y());
}

void TestNavigation::clicksRespectSelectable()
{
    NavigationBar bar;
    int clicksA = 0, clicksB = 0;
    auto *a = bar.addItem("a", kit::FluentIcon::MOVIE, "A", [&] { ++clicksA; });
    // The last argument makes B unselectable: a click runs its callback but leaves the current row
    // alone.
    auto *b = bar.addItem("b", kit::FluentIcon::INFO, "B", [&] { ++clicksB; }, false);
    bar.show();
    bar.setCurrentItem("a");
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(clicksB, 1);
    QCOMPARE(bar.currentItem(), a);
    // A click on the row that is already current still runs its callback, but moves no indicator.
    QTest::mouseClick(a, Qt::LeftButton);
    QCOMPARE(clicksA, 1);
    QCOMPARE(bar.currentItem(), a);
    QVERIFY(bar.indicator->isHidden());
}

void TestNavigation::duplicateKeyAndUnknownKey()
{
    NavigationBar bar;
    QWidget *first = bar.addItem("a", kit::FluentIcon::MOVIE, "A");
    // A key already in use returns null and adds no row; the first row keeps the key.
    QVERIFY(!bar.addItem("a", kit::FluentIcon::INFO, "again"));
    QCOMPARE(bar.topLayout->count(), 1);
    QCOMPARE(bar.widget("a"), first);
    // This has to come before the call that warns. The test fails if the expected warning never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, "NavigationBar: `zz` is illegal.");
    QVERIFY(!bar.widget("zz"));
    bar.setCurrentItem("zz");
    QVERIFY(!bar.currentItem());
}

void TestNavigation::groupsAndGeometry()
{
    NavigationBar bar;
    bar.addItem("top1", kit::FluentIcon::MOVIE, "1");
    // Index 0 puts this row above one added earlier, so the layout order differs from the order of
    // the calls.
    QWidget *top0 = bar.insertItem(0, "top0", kit::FluentIcon::MOVIE, "0");
    QWidget *scroll = bar.addItem("s", kit::FluentIcon::MORE, "S", {}, true, {}, NavigationItemPosition::SCROLL);
    QWidget *bottom = bar.addItem("set", kit::FluentIcon::SETTING, "设置", {}, true, {}, NavigationItemPosition::BOTTOM);
    bar.resize(bar.sizeHint().width(), 600);
    bar.show();
    QCOMPARE(bar.sizeHint().width(), 158);
    QCOMPARE(bar.topLayout->itemAt(0)->widget(), top0);
    QCOMPARE(top0->geometry().topLeft(), QPoint(4, 5));
    QCOMPARE(scroll->parentWidget(), bar.scrollWidget);
    // QRect::bottom() is one less than the real lower edge, hence the + 1. The last row ends 5
    // above the bar's edge.
    QCOMPARE(bottom->geometry().bottom() + 1, 600 - 5);
    bar.setCurrentItem("top0");
    bar.setCurrentItem("s");
    // The two rows have different parents, so the start of the slide is compared in the bar's own
    // coordinates.
    QCOMPARE(bar.indicator->geometry().topLeft(), top0->mapTo(&bar, QPoint(0, 16)));
}

// A page's object name is the key of its row. A page without one is refused with a warning, and
// the first page accepted becomes current.
void TestNavigation::frameRoutesPagesByObjectName()
{
    kit::MSFluentWindow window;
    window.setNavigationInterface(new NavigationBar(&window));
    auto *bar = static_cast<NavigationBar *>(window.navigationInterface);
    auto *p1 = new QWidget;
    p1->setObjectName("page1");
    auto *p2 = new QWidget;
    p2->setObjectName("page2");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("object name"));
    QVERIFY(!window.addSubInterface(new QWidget(&window), kit::FluentIcon::MOVIE, "none"));
    QVERIFY(window.addSubInterface(p1, kit::FluentIcon::MOVIE, "1"));
    QWidget *row2 = window.addSubInterface(p2, kit::FluentIcon::SETTING, "2", NavigationItemPosition::BOTTOM);
    window.show();
    QCOMPARE(bar->currentItem(), bar->widget("page1"));
    QTest::mouseClick(row2, Qt::LeftButton);
    QCOMPARE(window.stackedWidget->currentWidget(), p2);
    QCOMPARE(bar->currentItem(), row2);
    // Selection works both ways: a click on a row changes the page, and switchTo moves the current
    // row.
    window.switchTo(p1);
    QCOMPARE(bar->currentItem(), bar->widget("page1"));
    QCOMPARE(window.stackedWidget->mapTo(&window, QPoint()).y(), 48);
}

// On a window smaller than a page's layout, the page scrolls instead of being cut off: its far
// corner can be brought into view. A page that fits shows no scroll bar.
void TestNavigation::pagesScrollWhenTheWindowIsSmaller()
{
    kit::MSFluentWindow window;
    window.setNavigationInterface(new NavigationBar(&window));
    auto *page = new QWidget;
    page->setObjectName("big");
    auto *layout = new QVBoxLayout(page);
    auto *corner = new QPushButton("far corner");
    layout->addStretch(1);
    layout->addWidget(corner, 0, Qt::AlignRight);
    page->setMinimumSize(1300, 800);
    QVERIFY(window.addSubInterface(page, kit::FluentIcon::MOVIE, "big"));
    // resize() is bounded by the minimum size, so this lets the window become smaller than the
    // page, 1100 by 650 against 1300 by 800.
    window.setMinimumSize(0, 0);
    window.resize(1100, 650);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollArea *scroller = window.pageScroller;
    QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);
    QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    scroller->ensureWidgetVisible(corner);
    // The button is mapped into the viewport, since only what lies inside that rectangle can be
    // seen.
    const QRect shown = QRect(corner->mapTo(scroller->viewport(), QPoint()), corner->size());
    QVERIFY2(scroller->viewport()->rect().contains(shown), "the far corner stays out of reach");

    // A page that fits scrolls nothing, however large the other pages are.
    auto *small = new QWidget;
    small->setObjectName("small");
    small->setMinimumSize(400, 300);
    QVERIFY(window.addSubInterface(small, kit::FluentIcon::SETTING, "small"));
    window.switchTo(small);
    // The scroll range has to follow the current page and not the largest in the stack. It changes
    // once the layout has run, hence the retry.
    QTRY_COMPARE(scroller->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
    window.switchTo(page);
    QTRY_VERIFY(scroller->horizontalScrollBar()->maximum() > 0);

    // Now the window exceeds the page both ways, so the scroll ranges drop to 0 and the page area
    // fills the viewport.
    window.resize(1700, 1000);
    QTRY_COMPARE(scroller->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
    QTRY_COMPARE(window.stackedWidget->size(), scroller->viewport()->size());
}

// Supplies main() with an application object, which widgets need. The .moc include below belongs
// to it, because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
