/*
 * Shows message bars over a parent widget and keeps those at the same position stacked without
 * overlap. Showing a bar drives the work: it closes an identical bar, closes old ones until the
 * stack fits, places the stack and starts the timer. The stack is not stored anywhere; it is
 * gathered from the parent's children each time, so visibility and the creation number decide
 * which bars are in it and in what order. The close button, the timer and a newer bar all end a
 * bar through the same closing method.
 */
#include "kit/infobar.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/iconwidget.h"
#include "kit/label.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace kit {
namespace {

constexpr int kMargin = 24;
// The gap between bars stacked at one place.
constexpr int kSpacing = 8;

QColor severityColor(InfoBarIcon icon, bool dark)
{
    // INFORMATION leaves the switch and shares the return below, which also gives the function a
    // result for a value outside the enumerators. Having no default label lets compilers warn when
    // a new severity is not handled.
    switch (icon) {
    case InfoBarIcon::SUCCESS: return dark ? QColor(108, 203, 95) : QColor(15, 123, 15);
    case InfoBarIcon::WARNING: return dark ? QColor(252, 225, 0) : QColor(157, 93, 0);
    case InfoBarIcon::ERROR: return dark ? QColor(255, 153, 164) : QColor(196, 43, 28);
    case InfoBarIcon::INFORMATION: break;
    }
    return dark ? QColor(153, 235, 255) : QColor(0, 95, 183);
}

QColor severityBackground(InfoBarIcon icon, bool dark)
{
    switch (icon) {
    case InfoBarIcon::SUCCESS: return dark ? QColor(57, 61, 27) : QColor(223, 246, 221);
    case InfoBarIcon::WARNING: return dark ? QColor(67, 53, 25) : QColor(255, 244, 206);
    case InfoBarIcon::ERROR: return dark ? QColor(68, 39, 38) : QColor(253, 231, 233);
    case InfoBarIcon::INFORMATION: break;
    }
    return dark ? QColor(39, 39, 39) : QColor(244, 244, 244);
}

const FluentIcon &severityIcon(InfoBarIcon icon)
{
    switch (icon) {
    case InfoBarIcon::SUCCESS: return FluentIcon::COMPLETED;
    case InfoBarIcon::WARNING: return FluentIcon::WARNING;
    case InfoBarIcon::ERROR: return FluentIcon::ERROR;
    case InfoBarIcon::INFORMATION: break;
    }
    return FluentIcon::INFO;
}

}  // namespace

InfoBar::InfoBar(InfoBarIcon icon, const QString &title, const QString &content, Qt::Orientation orient,
                 bool isClosable, int duration, InfoBarPosition position, QWidget *parent)
    : QFrame(parent), m_icon(icon), m_title(title), m_content(content), m_duration(duration), m_position(position)
{
    // One counter serves all bars, so a larger m_order means a later bar whatever its parent or
    // position; the first one gets 1.
    static quint64 made = 0;
    m_order = ++made;
    // close() then also schedules the deletion, so a pointer returned by create() must not be used
    // once the bar has closed and the event loop has run.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(12);
    auto *iconWidget = new IconWidget(this);
    iconWidget->setFixedSize(18, 18);
    // The icon widget is the context here, and its fill has to be set again per theme because
    // severityColor has separate light and dark values.
    onThemeChanged(iconWidget, [iconWidget, icon](bool dark) {
        iconWidget->setIcon(severityIcon(icon));
        iconWidget->setFillColor(severityColor(icon, dark));
    });
    row->addWidget(iconWidget, 0, Qt::AlignTop | Qt::AlignLeft);
    QBoxLayout *texts = orient == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                 : static_cast<QBoxLayout *>(new QVBoxLayout);
    texts->setSpacing(orient == Qt::Horizontal ? 12 : 4);
    auto *titleLabel = new StrongBodyLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setVisible(!title.isEmpty());
    // Plain text keeps markup in a caller's message from being interpreted; the label would
    // otherwise guess the format from the text.
    titleLabel->setTextFormat(Qt::PlainText);
    auto *contentLabel = new BodyLabel(content, this);
    m_contentLabel = contentLabel;
    contentLabel->setTextFormat(Qt::PlainText);
    contentLabel->setObjectName(QStringLiteral("contentLabel"));
    contentLabel->setWordWrap(true);
    contentLabel->setVisible(!content.isEmpty());
    texts->addWidget(titleLabel, 0, Qt::AlignTop);
    texts->addWidget(contentLabel, 1, Qt::AlignTop);
    row->addLayout(texts, 1);
    closeButton = new TransparentToolButton(FluentIcon::CLOSE, this);
    closeButton->setFixedSize(30, 30);
    closeButton->setIconSize(QSize(12, 12));
    closeButton->setVisible(isClosable);
    row->addWidget(closeButton, 0, Qt::AlignTop);
    connect(closeButton, &QToolButton::clicked, this, &InfoBar::closeBar);
    onThemeChanged(this, [this](bool) { update(); });
    // The filter lets the bar follow the parent's size; Qt drops it when the bar is destroyed.
    if (parent)
        parent->installEventFilter(this);
}

void InfoBar::setContentTextFormat(Qt::TextFormat format)
{
    m_contentLabel->setTextFormat(format == Qt::RichText ? Qt::RichText : Qt::PlainText);
}

InfoBar *InfoBar::create(InfoBarIcon icon, const QString &title, const QString &content, Qt::Orientation orient,
                         bool isClosable, int duration, InfoBarPosition position, QWidget *parent)
{
    auto *bar = new InfoBar(icon, title, content, orient, isClosable, duration, position, parent);
    bar->show();
    return bar;
}

InfoBar *InfoBar::info(const QString &t, const QString &c, Qt::Orientation o, bool cl, int d, InfoBarPosition p, QWidget *w)
{
    return create(InfoBarIcon::INFORMATION, t, c, o, cl, d, p, w);
}
InfoBar *InfoBar::success(const QString &t, const QString &c, Qt::Orientation o, bool cl, int d, InfoBarPosition p, QWidget *w)
{
    return create(InfoBarIcon::SUCCESS, t, c, o, cl, d, p, w);
}
InfoBar *InfoBar::warning(const QString &t, const QString &c, Qt::Orientation o, bool cl, int d, InfoBarPosition p, QWidget *w)
{
    return create(InfoBarIcon::WARNING, t, c, o, cl, d, p, w);
}
InfoBar *InfoBar::error(const QString &t, const QString &c, Qt::Orientation o, bool cl, int d, InfoBarPosition p, QWidget *w)
{
    return create(InfoBarIcon::ERROR, t, c, o, cl, d, p, w);
}

// isHidden() reports the button's own explicit state. isVisible() would also be false while the
// bar itself is not on screen.
bool InfoBar::isClosable() const { return !closeButton->isHidden(); }

void InfoBar::closeBar()
{
    // The timer may fire after a click on the button, or a newer bar may have closed this one
    // already. Only the first call gets through, so closedSignal is emitted once.
    if (std::exchange(m_closed, true))
        return;
    emit closedSignal();
    // Hides the bar at once, which takes it out of stack(), while the deletion waits for the event
    // loop. That is why the object can still be used for placeStack() below.
    close();
    // The bars that stood beside this one close the gap.
    placeStack();
}

QList<InfoBar *> InfoBar::stack() const
{
    QList<InfoBar *> bars;
    QWidget *p = parentWidget();
    // Without a parent or with NONE there is no stack, so such a bar is neither moved, compared
    // with others nor closed to make room.
    if (!p || m_position == InfoBarPosition::NONE)
        return bars;
    for (QObject *child : p->children()) {
        auto *bar = qobject_cast<InfoBar *>(child);
        if (bar && bar->m_position == m_position && bar->isVisible())
            bars.append(bar);
    }
    // raise() reorders the parent's children; the stack keeps the order the bars came in.
    std::sort(bars.begin(), bars.end(), [](const InfoBar *a, const InfoBar *b) { return a->m_order < b->m_order; });
    return bars;
}

void InfoBar::placeStack()
{
    const QList<InfoBar *> bars = stack();
    for (InfoBar *bar : bars)
        bar->place();
}

void InfoBar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The height is needed for the room calculation below, before place() has run.
    adjustSize();
    QWidget *p = parentWidget();
    QList<InfoBar *> bars = stack();
    bars.removeOne(this);
    // The same message again takes the place of the one still shown.
    for (InfoBar *bar : std::as_const(bars)) {
        // Duration, orientation and the close button are not compared, so the new bar's settings
        // win.
        if (bar->m_icon == m_icon && bar->m_title == m_title && bar->m_content == m_content)
            bar->closeBar();
    }
    // Where the stack would leave the parent, the oldest bars make room.
    if (p) {
        // The sum starts with the new bar, and each older visible one adds its height plus the
        // gap. With a parent 300 high the limit is 300 - 48 = 252: a new bar of 50 and three older
        // ones of 50 take 50 + 3 * 58 = 224 and fit, while a fourth older one makes 282, so the
        // oldest closes. The new bar itself stays even if it is too tall alone.
        int height_used = height();
        for (InfoBar *bar : std::as_const(bars))
            height_used += bar->isVisible() ? bar->height() + kSpacing : 0;
        for (InfoBar *bar : std::as_const(bars)) {
            if (height_used <= p->height() - 2 * kMargin)
                break;
            // The list was taken before the duplicates were closed; those are hidden now and were
            // not counted in the sum.
            if (bar->isVisible()) {
                height_used -= bar->height() + kSpacing;
                bar->closeBar();
            }
        }
    }
    placeStack();
    // Puts the bar above its siblings, since widgets added to the parent later would otherwise
    // cover it.
    raise();
    // 0 closes the bar on the next pass of the event loop and a negative value starts no timer.
    // The bar is the timer's context, so nothing fires after it is destroyed.
    if (m_duration >= 0)
        QTimer::singleShot(m_duration, this, &InfoBar::closeBar);
}

bool InfoBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeStack();
    return QFrame::eventFilter(watched, event);
}

void InfoBar::place()
{
    QWidget *p = parentWidget();
    if (!p || m_position == InfoBarPosition::NONE)
        return;
    // The limit must be set before adjustSize(), and the moves below need the resulting size. A
    // parent 1000 wide allows 952; one 180 wide would allow 132, so the floor of 200 applies.
    setMaximumWidth(std::max(200, p->width() - 2 * kMargin));
    adjustSize();
    // Bars at one place stack in the order they came, the newest farthest from the edge, so none
    // covers another.
    int offset = 0;
    // placeStack() goes from oldest to newest, so the heights added here are already up to date.
    // Behind two bars of 50 the offset is 2 * 58 = 116: at the top this bar starts at y = 140, and
    // at the bottom of a parent 600 high, being 50 high itself, at 600 - 50 - 24 - 116 = 410.
    for (const InfoBar *bar : stack()) {
        if (bar == this)
            break;
        offset += bar->height() + kSpacing;
    }
    const int left = kMargin, right = p->width() - width() - kMargin, center = (p->width() - width()) / 2;
    const int top = kMargin + offset, bottom = p->height() - height() - kMargin - offset;
    switch (m_position) {
    case InfoBarPosition::TOP: move(center, top); break;
    case InfoBarPosition::BOTTOM: move(center, bottom); break;
    case InfoBarPosition::TOP_LEFT: move(left, top); break;
    case InfoBarPosition::TOP_RIGHT: move(right, top); break;
    case InfoBarPosition::BOTTOM_LEFT: move(left, bottom); break;
    case InfoBarPosition::BOTTOM_RIGHT: move(right, bottom); break;
    case InfoBarPosition::NONE: break;
    }
}

void InfoBar::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors(dark).cardBorder, 1));
    painter.setBrush(severityBackground(m_icon, dark));
    // A pen 1 px wide is centred on its path; the half-pixel inset keeps the border sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace kit
