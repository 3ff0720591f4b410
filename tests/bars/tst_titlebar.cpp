/*
 * Drives the title bar buttons and the two bars with hand-made mouse, enter and leave events, then
 * reads back their state, colours, geometry or painted pixels. Window moves and maximize toggles
 * end up in a RecordingFrameOps that init() installs and cleanup() removes, so a test can count
 * them from zero. A function ending in _data fills the rows that the function of the same name
 * fetches one at a time. Many tests show the parent window before checking, because style sheet
 * colours, layout and the visibility of children are settled by then.
 */
#include "kit/windowframe.h"
#include "titlebar/closebutton.h"
#include "titlebar/fluenttitlebar.h"
#include "titlebar/maximizebutton.h"
#include "titlebar/minimizebutton.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/ruloservicebtn.h"
#include "titlebar/rulothemebutton.h"
#include "titlebar/rulourlbutton.h"
#include "titlebar/svgtitlebarbutton.h"
#include "titlebar/titlebar.h"
#include "titlebar/titlebariconpainting.h"
#include "titlebar/titlebarstyle.h"

#include <QLabel>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QSignalSpy>
#include <QTest>

namespace {

// Takes the place of the real window operations. A system move is only recorded, while a maximize
// toggle is counted and also carried out, so a test can check both the number of calls and the
// state the window ends in.
class RecordingFrameOps final : public kit::WindowFrameOps {
public:
    void startSystemMove(QWidget *window, const QPoint &globalPos) override { moves.append({window, globalPos}); }
    void toggleMaxState(QWidget *window) override
    {
        ++toggles;
        // The direction comes from the window's present state, so two calls in a row bring a
        // normal window back to normal.
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    }
    QList<QPair<QWidget *, QPoint>> moves;
    int toggles = 0;
};

// Delivers the event straight to w and returns once it is handled, without the enter or leave
// events a real pointer would cause. `held` is the set of buttons down after the event: it
// contains the button on a press, is empty on a release, and during a move it alone tells what is
// down, since button is then NoButton.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void enter(QWidget *w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

class TestTitleBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonStartsNormalAt46x32();
    void buttonLooksFollowPointer();
    void otherMouseButtonsChangeNothing();
    void pressedLookEndsOnReleaseAndHide();
    void closeButtonColours_data();
    void closeButtonColours();
    void svgStrokesTakeIconColour();
    void missingSvgPaintsOnlyBackground();
    void maximizeGlyph_data();
    void maximizeGlyph();
    void setMaxStateResetsLookOnlyOnChange();
    void addedButtonsThemeAndSizes();
    void aspectFit_data();
    void aspectFit();
    void darkStyleSheetColoursEveryButton();
    void dragRegion_data();
    void dragRegion();
    void pressedVisibleButtonBlocksDrag();
    void moveStartsSystemMoveOnlyInDragRegion();
    void doubleClickTogglesOnlyWithLeftButton();
    void maxGlyphFollowsWindowState();
    void fluentTitleBarLayout();

private:
    // Owned by the test object and valid only between init() and cleanup().
    RecordingFrameOps *ops = nullptr;
};

void TestTitleBar::init()
{
    // Qt Test calls init() before each test function and again before each data row, so moves and
    // toggles never carry over.
    ops = new RecordingFrameOps;
    kit::setWindowFrameOps(ops);
}

void TestTitleBar::cleanup()
{
    // Unregistered before the delete, so that the kit is not left with a pointer to a destroyed
    // object.
    kit::setWindowFrameOps(nullptr);
    delete ops;
}

void TestTitleBar::buttonStartsNormalAt46x32()
{
    MinimizeButton button;
    QCOMPARE(button.size(), QSize(46, 32));
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(button.state(), TitleBarButtonState::NORMAL);
    QVERIFY(!button.isPressed());
    // The second colour of the pair is the background, the first the icon. Alpha 0 means that
    // nothing is laid over the bar in the normal state.
    QCOMPARE(button._getColors().second, QColor(0, 0, 0, 0));
}

void TestTitleBar::buttonLooksFollowPointer()
{
    MinimizeButton button;
    enter(&button);
    // The light look darkens with black at alpha 26 of 255 for hover, about 10 percent, and 51 for
    // pressed, exactly 20 percent.
    QCOMPARE(button._getColors().second, QColor(0, 0, 0, 26));
    sendMouse(&button, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}, Qt::LeftButton);
    QCOMPARE(button._getColors().second, QColor(0, 0, 0, 51));
    // Leaving ends the pressed look although no release was sent, and the next enter gives hover,
    // not pressed again.
    leave(&button);
    QCOMPARE(button.state(), TitleBarButtonState::NORMAL);
    enter(&button);
    QCOMPARE(button.state(), TitleBarButtonState::HOVER);
    // Set directly, without a mouse event: isPressed() follows the look state rather than a button
    // being held.
    button.setState(TitleBarButtonState::PRESSED);
    QVERIFY(button.isPressed());
    QColor translucent(10, 20, 30, 40);
    // The alpha of 40 must survive the setter, the getter and the Qt property alike; the property
    // is the way in for a style sheet's qproperty- rules.
    button.setPressedBackgroundColor(translucent);
    QCOMPARE(button.getPressedBackgroundColor(), translucent);
    QCOMPARE(button.property("pressedBackgroundColor").value<QColor>(), translucent);
}

void TestTitleBar::otherMouseButtonsChangeNothing()
{
    MinimizeButton button;
    QSignalSpy pressed(&button, &QAbstractButton::pressed);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // Each button gets a full press and release inside its area, which would count as a click if
    // it were the left one.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        sendMouse(&button, QEvent::MouseButtonPress, b, {5, 5}, b);
        sendMouse(&button, QEvent::MouseButtonRelease, b, {5, 5}, Qt::NoButton);
    }
    QCOMPARE(button.state(), TitleBarButtonState::NORMAL);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

void TestTitleBar::pressedLookEndsOnReleaseAndHide()
{
    QWidget host;
    // The host owns the button through Qt's parent link, so nothing here deletes it. A shown host
    // makes the later hide() a real change of visibility.
    auto *button = new MinimizeButton(&host);
    host.show();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}, Qt::LeftButton);
    QVERIFY(button->isPressed());
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5}, Qt::NoButton);
    QCOMPARE(clicked.count(), 1);
    // The release came at (5, 5), still inside the button, so the look falls back to hover rather
    // than to normal.
    QCOMPARE(button->state(), TitleBarButtonState::HOVER);

    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}, Qt::LeftButton);
    // No release follows. Without a reset on hide, the button would come back still looking
    // pressed.
    button->hide();
    QCOMPARE(button->state(), TitleBarButtonState::NORMAL);
}

// The state column holds the number behind TitleBarButtonState, which the test casts back: 0 is
// normal, 1 hover and 2 pressed. In the light theme the icon turns from black to white on hover,
// so that it stands out on the red.
void TestTitleBar::closeButtonColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("icon");
    QTest::addColumn<QColor>("background");
    QTest::newRow("light normal") << false << 0 << QColor(Qt::black) << QColor(0, 0, 0, 0);
    QTest::newRow("light hover") << false << 1 << QColor(Qt::white) << QColor(232, 17, 35);
    QTest::newRow("light pressed") << false << 2 << QColor(Qt::white) << QColor(241, 112, 122);
    QTest::newRow("dark normal") << true << 0 << QColor(Qt::white) << QColor(0, 0, 0, 0);
    QTest::newRow("dark hover") << true << 1 << QColor(Qt::white) << QColor(232, 17, 35);
}

void TestTitleBar::closeButtonColours()
{
    QFETCH(bool, dark);
    QFETCH(int, state);
    QFETCH(QColor, icon);
    QFETCH(QColor, background);
    QWidget host;
    // Set on the host, not on the button, so the colours have to reach the button through style
    // sheet inheritance; showing the host makes sure that they have been applied.
    host.setStyleSheet(titleBarStyleSheet(dark));
    auto *button = new CloseButton(&host);
    host.show();
    button->setState(static_cast<TitleBarButtonState>(state));
    // Compared as 8-bit RGBA, because QColor's own comparison also looks at the colour model and
    // at finer channel values.
    QCOMPARE(button->_getColors().first.rgba(), icon.rgba());
    QCOMPARE(button->_getColors().second.rgba(), background.rgba());
    // The cross is drawn: the middle of the button carries colour other than the background.
    const QImage image = button->grab().toImage();
    // The button is 46 by 32, so (22, 16) lies at the crossing of the strokes and (2, 2) in a
    // corner they do not reach.
    const QColor seen = image.pixelColor(22, 16);
    const QColor plain = image.pixelColor(2, 2);
    QVERIFY2(seen != plain, qPrintable(seen.name() + " " + plain.name()));
}

// Only path elements are recoloured: one without a stroke gains it, one with a stroke has it
// replaced, while fills, the group's stroke and the rect's stroke are not the function's business.
void TestTitleBar::svgStrokesTakeIconColour()
{
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
        <g stroke="#123456"><path d="M0 0L10 10"/><path stroke="#000" fill="#00ff00" d="M10 0L0 10"/></g>
        <rect stroke="#abcdef" width="1" height="1"/></svg>)";
    // name() drops the alpha, so QColor(10, 20, 30, 40) arrives as #0a141e: 10 is 0a, 20 is 14 and
    // 30 is 1e.
    const QByteArray out = strokeSvgPaths(svg, QColor(10, 20, 30, 40).name());
    QXmlStreamReader reader(out);
    QStringList pathStrokes, pathFills, rectStrokes;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"path") {
            pathStrokes << a.value(QStringLiteral("stroke")).toString();
            pathFills << a.value(QStringLiteral("fill")).toString();
        } else if (reader.name() == u"rect") {
            rectStrokes << a.value(QStringLiteral("stroke")).toString();
        }
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(pathStrokes, QStringList({"#0a141e", "#0a141e"}));
    // The first path has no fill and must not be given one, hence the empty string.
    QCOMPARE(pathFills, QStringList({"", "#00ff00"}));
    QCOMPARE(rectStrokes, QStringList({"#abcdef"}));
    // Markup that ends in the middle of an element yields an empty result instead of half an
    // image.
    QVERIFY(strokeSvgPaths("<svg><path", "#000000").isEmpty());
    QFile close(QStringLiteral(":/titlebar/close.svg"));
    // Built before open() and not used otherwise: a Qt resource path can be opened only once its
    // resources are registered.
    MinimizeButton registersResources;
    QVERIFY(close.open(QFile::ReadOnly));
    QVERIFY(QSvgRenderer(strokeSvgPaths(close.readAll(), QStringLiteral("#ffffff"))).isValid());
}

// An icon file that cannot be read must leave the button usable, with its background filling the
// area and no icon on top.
void TestTitleBar::missingSvgPaintsOnlyBackground()
{
    SvgTitleBarButton button(QStringLiteral("/nonexistent/icon.svg"));
    button.setPressedBackgroundColor(QColor(0, 0, 255));
    button.setState(TitleBarButtonState::PRESSED);
    const QImage image = button.grab().toImage();
    // The first pixel, the middle and the last pixel of a 46 by 32 button.
    for (QPoint p : {QPoint(0, 0), QPoint(23, 16), QPoint(45, 31)})
        QCOMPARE(image.pixelColor(p), QColor(0, 0, 255));
}

// Expected shapes in device pixels for a 46 by 32 button. At ratio 1 the square has side 10 and
// starts at (46 - 10) / 2 = 18 and (32 - 10) / 2 = 11. The restore glyph has a front square of
// side 8 and an open line of five points for the visible edge of the window behind it.
void TestTitleBar::maximizeGlyph_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("isMax");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<QPolygonF>("back");
    QTest::newRow("1 square") << 1.0 << false << QRect(18, 11, 10, 10) << QPolygonF();
    QTest::newRow("1 restore") << 1.0 << true << QRect(18, 13, 8, 8)
                               << QPolygonF({{20, 13}, {20, 11}, {28, 11}, {28, 19}, {26, 19}});
    QTest::newRow("2 square") << 2.0 << false << QRect(36, 22, 20, 20) << QPolygonF();
    QTest::newRow("2 restore") << 2.0 << true << QRect(36, 26, 16, 16)
                               << QPolygonF({{40, 26}, {40, 22}, {56, 22}, {56, 38}, {52, 38}});
    // Fractions of the square are cut off, not rounded: 11 * 1.5 = 16.5 becomes 16.
    QTest::newRow("1.5 square") << 1.5 << false << QRect(27, 16, 15, 15) << QPolygonF();
    QTest::newRow("1.5 restore") << 1.5 << true << QRect(27, 19, 12, 12)
                                 << QPolygonF({{30, 19.5}, {30, 16.5}, {42, 16.5}, {42, 28.5}, {39, 28.5}});
    // Cut in the same way: 22.5, 13.75 and 12.5 become 22, 13 and 12. In the restore row below,
    // the back line keeps its fraction in y, 13 * 1.25 = 16.25, while its x values are whole.
    QTest::newRow("1.25 square") << 1.25 << false << QRect(22, 13, 12, 12) << QPolygonF();
    QTest::newRow("1.25 restore") << 1.25 << true << QRect(22, 16, 10, 10)
                                  << QPolygonF({{24, 16.25}, {24, 14.25}, {34, 14.25}, {34, 24.25}, {32, 24.25}});
}

void TestTitleBar::maximizeGlyph()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, isMax);
    QFETCH(QRect, square);
    QFETCH(QPolygonF, back);
    // The leading :: is needed, because inside the class the plain name means this test function.
    const MaximizeGlyph glyph = ::maximizeGlyph(ratio, isMax);
    QCOMPARE(glyph.square, square);
    QCOMPARE(glyph.backPath, back);
}

// Repeating the same state must keep the hover look, or a redundant update would make the button
// flicker under the pointer. A real change drops even the pressed look.
void TestTitleBar::setMaxStateResetsLookOnlyOnChange()
{
    MaximizeButton button;
    button.setMaxState(true);
    button.setState(TitleBarButtonState::HOVER);
    button.setMaxState(true);
    QCOMPARE(button.state(), TitleBarButtonState::HOVER);
    button.setState(TitleBarButtonState::PRESSED);
    button.setMaxState(false);
    QVERIFY(!button._isMax);
    QCOMPARE(button.state(), TitleBarButtonState::NORMAL);
}

void TestTitleBar::addedButtonsThemeAndSizes()
{
    RuloUrlButton url;
    RuloQunButton qun;
    RuloThemeButton theme;
    RuloServiceBtn service;
    QCOMPARE(url.size(), QSize(90, 32));
    QCOMPARE(qun.size(), QSize(102, 32));
    QCOMPARE(theme.size(), QSize(46, 32));
    QCOMPARE(service.size(), QSize(46, 32));
    // A renderer is valid only if its icon was found and parsed, so this also covers the icon
    // resources.
    for (QSvgRenderer *r : {url.svg_renderer, qun.svg_renderer, theme.svg_renderer, service.svg_renderer})
        QVERIFY(r->isValid());
    QCOMPARE(url.textname, QStringLiteral("访问官网"));
    QCOMPARE(qun.textname, QStringLiteral("加入QQ群"));
    QCOMPARE(url.textColor, QColor("#515151"));

    url.toggleTheme(QStringLiteral("DARK"));
    qun.toggleTheme(QStringLiteral("DARK"));
    theme.toggleTheme(QStringLiteral("DARK"));
    QVERIFY(url.isDarkTheme && theme.isDarkTheme);
    QCOMPARE(url.textColor, QColor("#e5e5e5"));
    QCOMPARE(qun.textColor, QColor("#e5e5e5"));
    // Planet and label both take the text colour in the dark theme.
    const QImage dark = url.grab().toImage();
    bool planetLight = false;
    // One light pixel in the 16 by 16 icon area is enough. The dark theme's text colour e5 has red
    // 229, above the limit of 200, while the light theme's 51 has only 81.
    for (int x = 8; x < 24; ++x)
        for (int y = 8; y < 24; ++y)
            planetLight |= dark.pixelColor(x, y).red() > 200;
    QVERIFY(planetLight);

    // The match is exact and case-sensitive: only "DARK" means dark, and anything else, the empty
    // string included, means light.
    for (const char *name : {"Dark", "LIGHT", ""}) {
        theme.toggleTheme(QString::fromLatin1(name));
        QVERIFY(!theme.isDarkTheme);
    }
    // Grabbed after the empty name, then compared with "LIGHT": the picture depends on the
    // resulting theme and not on the name that led to it.
    const QImage moon = theme.grab().toImage();
    theme.toggleTheme(QStringLiteral("LIGHT"));
    QCOMPARE(theme.grab().toImage(), moon);
}

void TestTitleBar::aspectFit_data()
{
    QTest::addColumn<QRectF>("container");
    QTest::addColumn<QRectF>("expected");
    // With ratio 1 the side is the shorter one, 16, and the spare width is split evenly: x = 8 +
    // (30 - 16) / 2 = 15.
    QTest::newRow("wide") << QRectF(8, 8, 30, 16) << QRectF(15, 8, 16, 16);
    QTest::newRow("tall") << QRectF(0, 0, 10, 20) << QRectF(0, 5, 10, 10);
    QTest::newRow("square") << QRectF(0, 0, 16, 16) << QRectF(0, 0, 16, 16);
}

void TestTitleBar::aspectFit()
{
    QFETCH(QRectF, container);
    QFETCH(QRectF, expected);
    QCOMPARE(RuloThemeButton::get_aspect_fit_rect(container, 1.0), expected);
}

void TestTitleBar::darkStyleSheetColoursEveryButton()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    window.setStyleSheet(titleBarStyleSheet(true));
    window.show();
    for (TitleBarButton *b : bar->findChildren<TitleBarButton *>()) {
        QCOMPARE(b->getNormalColor(), QColor(Qt::white));
        // The close button is left out because it keeps its red hover in both themes, as checked
        // after the loop.
        if (b != bar->closeBtn)
            QCOMPARE(b->getHoverBackgroundColor(), QColor(255, 255, 255, 26));
    }
    QCOMPARE(bar->closeBtn->getHoverBackgroundColor(), QColor(232, 17, 35));
    QCOMPARE(bar->minBtn->getPressedBackgroundColor(), QColor(255, 255, 255, 51));
}

void TestTitleBar::dragRegion_data()
{
    QTest::addColumn<bool>("hideService");
    QTest::addColumn<int>("lastDragX");
    // The seven buttons take 90 + 102 + 5 * 46 = 422 pixels at the right end, so the first button
    // pixel is 800 - 422 = 378 and the last draggable one 377. Hiding one of 46 moves that to 423.
    QTest::newRow("all seven visible") << false << 377;
    QTest::newRow("service hidden") << true << 423;
}

void TestTitleBar::dragRegion()
{
    QFETCH(bool, hideService);
    QFETCH(int, lastDragX);
    QWidget window;
    window.resize(800, 200);
    auto *bar = new TitleBar(&window);
    bar->resize(800, 32);
    window.show();
    if (hideService)
        bar->RuloServiceBtn->hide();
    // Column 0 does not count as drag region; dragging starts at x = 1.
    QVERIFY(!bar->canDrag({0, 10}));
    // x % 40 takes y up to 39, past the bar's height of 32: the answer depends on x alone.
    for (int x = 1; x <= lastDragX; ++x)
        QVERIFY2(bar->canDrag({x, x % 40}), qPrintable(QString::number(x)));
    QVERIFY(!bar->canDrag({lastDragX + 1, 10}));
    // Buttons take the whole width: no drag anywhere.
    const int buttonsWidth = 800 - (lastDragX + 1);
    // The width becomes exactly that of the visible buttons, 422 or 376, which leaves no free
    // column.
    bar->resize(buttonsWidth, 32);
    for (int x = 0; x < buttonsWidth; ++x)
        QVERIFY(!bar->canDrag({x, 10}));
}

void TestTitleBar::pressedVisibleButtonBlocksDrag()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    bar->resize(800, 32);
    window.show();
    // The pressed button is nowhere near (100, 10); a press on any visible button is meant to
    // block the drag for the whole bar, so that sliding off a button does not move the window.
    bar->RuloThemeBtn->setState(TitleBarButtonState::PRESSED);
    QVERIFY(!bar->canDrag({100, 10}));
    // A button hidden while pressed no longer counts.
    bar->RuloThemeBtn->hide();
    QVERIFY(bar->canDrag({100, 10}));
}

void TestTitleBar::moveStartsSystemMoveOnlyInDragRegion()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    bar->resize(800, 32);
    window.show();
    // x = 500 lies over the buttons, which start at 378, so even with the left button held nothing
    // may start.
    sendMouse(bar, QEvent::MouseMove, Qt::NoButton, {500, 10}, Qt::LeftButton);
    QVERIFY(ops->moves.isEmpty());
    // A held right button starts a move too: where the pointer is decides, not which button is
    // down.
    sendMouse(bar, QEvent::MouseMove, Qt::NoButton, {100, 10}, Qt::RightButton);
    QCOMPARE(ops->moves.size(), 1);
    QCOMPARE(ops->moves.first().first, &window);
    QCOMPARE(ops->moves.first().second, bar->mapToGlobal(QPoint(100, 10)));
}

void TestTitleBar::doubleClickTogglesOnlyWithLeftButton()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    bar->resize(800, 32);
    window.show();
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton})
        sendMouse(bar, QEvent::MouseButtonDblClick, b, {100, 10}, b);
    QCOMPARE(ops->toggles, 0);
    // x = 0 is outside the drag region, yet the double-click toggles: the two rules are
    // independent.
    sendMouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, {0, 10}, Qt::LeftButton);
    QCOMPARE(ops->toggles, 1);
    QVERIFY(window.isMaximized());
    sendMouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, {100, 10}, Qt::LeftButton);
    QVERIFY(!window.isMaximized());
    // The signal is raised directly, without a mouse event. It is the third toggle, so the button
    // uses the same window operation as the double-click.
    emit bar->maxBtn->clicked();
    QCOMPARE(ops->toggles, 3);
}

void TestTitleBar::maxGlyphFollowsWindowState()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    window.show();
    // Changed on the window itself, past the bar and the recorder, so the glyph has to follow the
    // window's own state change.
    window.setWindowState(Qt::WindowMaximized);
    QVERIFY(bar->maxBtn->_isMax);
    window.setWindowState(Qt::WindowNoState);
    QVERIFY(!bar->maxBtn->_isMax);
}

void TestTitleBar::fluentTitleBarLayout()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("VeskAI"));
    auto *bar = new FluentTitleBar(&window);
    bar->resize(800, 48);
    window.resize(800, 600);
    window.show();
    QCOMPARE(bar->height(), 48);
    QCOMPARE(bar->titleLabel->text(), QStringLiteral("VeskAI"));
    QCOMPARE(bar->iconLabel->geometry().left(), 20);
    // Buttons are packed from the right edge: 800 - 46 = 754, then 46 less for each of the next
    // three. The 148 pixels between the url button's end at 468 and the service button at 616 hold
    // the other two, 102 and 46 wide.
    QCOMPARE(bar->closeBtn->geometry(), QRect(754, 0, 46, 32));
    QCOMPARE(bar->maxBtn->geometry(), QRect(708, 0, 46, 32));
    QCOMPARE(bar->minBtn->geometry(), QRect(662, 0, 46, 32));
    QCOMPARE(bar->RuloServiceBtn->geometry(), QRect(616, 0, 46, 32));
    QCOMPARE(bar->RuloUrlBtn->geometry(), QRect(378, 0, 90, 32));
    // The band under the buttons is the bar's own: a double-click there toggles.
    sendMouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, {700, 40}, Qt::LeftButton);
    QCOMPARE(ops->toggles, 1);
}

// Creates a QApplication, which the widgets need. The moc include below is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
