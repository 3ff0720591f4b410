/*
 * Checks the busy overlay, which lies on another widget as its child and shows a ring and a text
 * over a tinted mask. showText brings it up or, when it is already up, changes its text; hide
 * takes it away at once. Two things reach it from outside: resizes of the covered widget, and the
 * theme signal on signalBus, which restyles the mask. Layout changes and the fade finish in the
 * event loop, so the cases wait for them before reading geometry or pixels.
 */
#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "support/screenshot.h"
#include "widgets/loadtextwidget.h"

#include "kit/colors.h"
#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTest>

class TestLoadtextWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void bornHiddenOverTheWholeWidget();
    void followsTheCoveredWidget();
    void showTextRaisesAndFadesIn();
    void maskFollowsTheTheme_data();
    void maskFollowsTheTheme();
    void swallowsClicksOverWhatItCovers();
    void withoutParentCoversTheMainWindow();
    void textSitsOnItsOwnCard_data();
    void textSitsOnItsOwnCard();

private:
    // A window with a card that holds a button, the card covered by the overlay.
    struct Page {
        // The window owns the card and the card owns the button through their parents, so both go
        // when the Page goes.
        QWidget window;
        QWidget *card;
        kit::PushButton *button;
        Page()
        {
            window.resize(600, 400);
            auto *layout = new QVBoxLayout(&window);
            // The margins leave a card of 520 x 340 at (40, 30). Since it does not start at the
            // window's corner, a mix-up of card and window coordinates shows in the results.
            layout->setContentsMargins(40, 30, 40, 30);
            card = new QWidget(&window);
            layout->addWidget(card);
            button = new kit::PushButton(QStringLiteral("开始"), card);
            button->setGeometry(10, 10, 120, 32);
        }
    };
};

// Some cases end in the dark theme, so each one is put back to light before it starts.
void TestLoadtextWidget::init() { kit::setTheme(kit::Theme::Light); }

void TestLoadtextWidget::bornHiddenOverTheWholeWidget()
{
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // Declared after the page and therefore destroyed before it. In the other order the card would
    // delete a child that lives on the stack.
    LoadtextWidget overlay(page.card);
    QVERIFY(overlay.isHidden());
    // The rectangle is in the card's coordinates, so it starts at (0, 0) although the card itself
    // does not.
    QCOMPARE(overlay.geometry(), QRect(QPoint(0, 0), page.card->size()));
    QCOMPARE(overlay.IndeterminateProgressRing->size(), QSize(30, 30));
    QCOMPARE(overlay.IndeterminateProgressRing->strokeWidth(), 3);
    QCOMPARE(overlay.BodyLabel->text(), QString());
    QCOMPARE(overlay.BodyLabel->alignment(), Qt::AlignCenter);
    QVERIFY(!overlay.isModal());
    // Without focus of its own, the overlay does not take the keyboard focus by being clicked or
    // tabbed to.
    QCOMPARE(overlay.focusPolicy(), Qt::NoFocus);
}

void TestLoadtextWidget::followsTheCoveredWidget()
{
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    LoadtextWidget overlay(page.card);
    // Hidden or shown, a resize of the covered widget alone gives the overlay its new rectangle.
    page.card->setFixedSize(300, 200);
    // Waited for, because the layout handles the card's new limits in the event loop.
    QTRY_COMPARE(overlay.geometry(), QRect(0, 0, 300, 200));
    overlay.showText(QStringLiteral("正在翻译"));
    page.card->setFixedSize(320, 180);
    // This time the overlay is shown, and the card grows in width but shrinks in height, so both
    // directions are covered.
    QTRY_COMPARE(overlay.geometry(), QRect(0, 0, 320, 180));
    QCOMPARE(overlay.windowMask->geometry(), overlay.rect());
    // Moving the covered widget moves it too: it is the widget's child.
    QCOMPARE(overlay.mapTo(&page.window, QPoint(0, 0)), page.card->pos());
}

void TestLoadtextWidget::showTextRaisesAndFadesIn()
{
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    LoadtextWidget overlay(page.card);
    // Puts the button above the overlay, which was on top as the newest child. showText has to
    // raise the overlay again, and the last entry in the card's child list is the topmost widget.
    page.button->raise();
    overlay.showText(QStringLiteral("正在校对，请稍等··"));
    QVERIFY(overlay.isVisible());
    QCOMPARE(page.card->children().last(), &overlay);
    QCOMPARE(overlay.BodyLabel->text(), QStringLiteral("正在校对，请稍等··"));
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(overlay.graphicsEffect());
    QVERIFY(fade);
    // Read before the event loop gets a turn, so the fade is still near its start.
    QVERIFY(fade->opacity() < 1.0);
    // The fade ends within its 200 ms and leaves no effect behind.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.graphicsEffect(), 2000);

    testsupport::saveScreenshot(page.window, QStringLiteral("loadtextwidget-light"));
    kit::setTheme(kit::Theme::Dark);
    // setTheme changes the kit's own widgets; the mask is restyled by this signal, so both are
    // needed for a dark picture.
    emit signalBus.themeBus(true);
    testsupport::saveScreenshot(page.window, QStringLiteral("loadtextwidget-dark"));

    // Shown again, it only replaces the text: no second fade.
    overlay.showText(QStringLiteral("字幕校对进度:50.0%"));
    QVERIFY(!overlay.graphicsEffect());
    QCOMPARE(overlay.BodyLabel->text(), QStringLiteral("字幕校对进度:50.0%"));
    // Hidden at once; the next showText fades in again, the ring alone without a text.
    overlay.hide();
    QVERIFY(!overlay.isVisible());
    overlay.showText();
    // The effect is back because the overlay was hidden in between: the fade belongs to appearing,
    // not to each call of showText.
    QVERIFY(overlay.graphicsEffect());
    QCOMPARE(overlay.BodyLabel->text(), QString());
}

// `dop` is the opacity of the black mask in dark, `lop` that of the white mask in light. The
// number goes into the style sheet without padding, 0.5 and not 0.50.
void TestLoadtextWidget::maskFollowsTheTheme_data()
{
    QTest::addColumn<double>("dop");
    QTest::addColumn<double>("lop");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QString>("light");
    QTest::newRow("defaults") << 0.4 << 0.6 << "background:rgba(0, 0, 0, 0.4)" << "background:rgba(255, 255, 255, 0.6)";
    QTest::newRow("owner's values, shortest form") << 0.5 << 0.75 << "background:rgba(0, 0, 0, 0.5)"
                                                  << "background:rgba(255, 255, 255, 0.75)";
}

void TestLoadtextWidget::maskFollowsTheTheme()
{
    QFETCH(double, dop);
    QFETCH(double, lop);
    QFETCH(QString, dark);
    QFETCH(QString, light);
    QWidget covered;
    // Set before the overlay is built, because the constructor picks its first mask from the
    // current theme.
    kit::setTheme(kit::Theme::Dark);
    LoadtextWidget overlay(&covered, dop, lop);
    QCOMPARE(overlay.windowMask->styleSheet(), dark);
    // The theme bus restyles it at once, shown or hidden.
    emit signalBus.themeBus(false);
    // The kit's theme is still dark at this point, so the light mask follows the signal's argument
    // and not a new look at the theme.
    QCOMPARE(overlay.windowMask->styleSheet(), light);
    emit signalBus.themeBus(true);
    QCOMPARE(overlay.windowMask->styleSheet(), dark);
}

void TestLoadtextWidget::swallowsClicksOverWhatItCovers()
{
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QSignalSpy clicked(page.button, &QPushButton::clicked);
    LoadtextWidget overlay(page.card);
    overlay.showText(QStringLiteral("正在配音"));
    const QPoint at = page.button->mapTo(&page.window, page.button->rect().center());
    // childAt finds the widget a real press at this point would reach. A click sent straight to
    // the button would pass by the overlay and prove nothing.
    QWidget *hit = page.window.childAt(at);
    QVERIFY(hit == &overlay || overlay.isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&page.window, at));
    QCOMPARE(clicked.size(), 0);
    overlay.hide();
    // The counter-check: the same button does react once the overlay is hidden, so the zero above
    // was not due to a dead button.
    QTest::mouseClick(page.button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

void TestLoadtextWidget::withoutParentCoversTheMainWindow()
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    appglobal.app_self = &window;
    // Made with new because the window becomes its parent and deletes it.
    auto *overlay = new LoadtextWidget;
    // Cleared right after construction: the overlay keeps following the window through its parent,
    // and no pointer to this local window stays behind in appglobal.
    appglobal.app_self = nullptr;
    QCOMPARE(overlay->parentWidget(), &window);
    QCOMPARE(overlay->geometry(), QRect(0, 0, 700, 500));
    window.resize(720, 520);
    QTRY_COMPARE(overlay->geometry(), QRect(0, 0, 720, 520));
}

void TestLoadtextWidget::textSitsOnItsOwnCard_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Over rows of text the mask lets through, the ring and its text keep an opaque card of the
// theme, wide enough for a text that grows while it is shown.
void TestLoadtextWidget::textSitsOnItsOwnCard()
{
    QFETCH(bool, dark);
    kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
    // Dark stripes in place of the rows below.
    class Stripes final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            // Two painted rows, then two bare ones. The nine rows sampled at the end therefore
            // cross at least four painted ones, wherever the card begins.
            for (int y = 0; y < height(); y += 4)
                painter.fillRect(0, y, width(), 2, QColor(200, 30, 30));
        }
    };
    QWidget window;
    window.resize(600, 400);
    auto *rows = new Stripes(&window);
    rows->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LoadtextWidget overlay(rows, 0.4, 0.6);
    overlay.showText(QStringLiteral("正在翻译"));
    // Pixels can be compared only after the fade, since a half faded card would let the stripes
    // mix into its colour.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.graphicsEffect(), 2000);
    overlay.showText(QStringLiteral("正在翻译:13.0%"));
    QTRY_VERIFY(overlay.content->width() >= overlay.BodyLabel->sizeHint().width());
    // Mapped into the overlay's coordinates, the ones the card's geometry is compared in.
    const QRect label = QRect(overlay.BodyLabel->mapTo(&overlay, QPoint(0, 0)), overlay.BodyLabel->size());
    QVERIFY(overlay.content->geometry().contains(label));

    // Stripes and overlay both start at the window's corner, so the card's rectangle can be used
    // directly as pixel positions in this picture.
    const QImage shot = window.grab().toImage();
    const QRect card = overlay.content->geometry();
    const QColor fill = kit::colors(dark).popup;
    // Beside the text, in the card's padding: every stripe below is hidden.
    for (int y = card.top() + 3; y < card.top() + 12; ++y)
        QCOMPARE(QColor(shot.pixel(card.left() + 6, y)), fill);
}

QTEST_MAIN(TestLoadtextWidget)
#include "tst_loadtextwidget.moc"
