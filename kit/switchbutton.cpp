/*
 * Paints an on/off switch with a text beside it and handles mouse, keyboard and hover itself.
 * Releases and the space key call toggle(), while setChecked is where the state changes, the
 * repaint is requested and checkedChanged is sent. sizeHint and paintEvent share the track and gap
 * constants, so the text has room where it is drawn.
 */
#include "kit/switchbutton.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kit {
namespace {
constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 20;
constexpr int kGap = 10;
}  // namespace

SwitchButton::SwitchButton(QWidget *parent) : SwitchButton(QString(), parent) {}

SwitchButton::SwitchButton(const QString &text, QWidget *parent) : QWidget(parent)
{
    kit::setFont(this, 14);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(text.isEmpty() ? QString() : text);
    onThemeChanged(this, [this](bool) { update(); });
}

void SwitchButton::setChecked(bool checked)
{
    // Returning early when nothing changes keeps the signal to real changes and stops two switches
    // that are bound to each other from calling back endlessly.
    if (checked == m_checked)
        return;
    m_checked = checked;
    updateGeometry();
    update();
    // Sent last, so a listener that asks for the state or text() gets the new one.
    emit checkedChanged(m_checked);
}

QString SwitchButton::text() const { return m_checked ? m_onText : m_offText; }

void SwitchButton::setText(const QString &text)
{
    m_onText = m_offText = text;
    updateGeometry();
    update();
}

void SwitchButton::setOnText(const QString &text)
{
    m_onText = text;
    updateGeometry();
    update();
}

void SwitchButton::setOffText(const QString &text)
{
    m_offText = text;
    updateGeometry();
    update();
}

QSize SwitchButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Measures both texts, not just the one showing, so the switch keeps its width when toggled. A
    // widest text of 30 px gives 40 + 10 + 30 + 2 = 82; without text it is 42.
    const int textWidth = std::max(fm.horizontalAdvance(m_onText), fm.horizontalAdvance(m_offText));
    return {kTrackWidth + (textWidth > 0 ? kGap + textWidth : 0) + 2, std::max(kTrackHeight + 4, fm.height() + 4)};
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    // Starts at x = 1, so the track's right edge is at 41 and the text begins at 51.
    const QRectF track(1, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const qreal r = kTrackHeight / 2.0;
    if (m_checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hover ? c.accentHover : c.accent);
    } else {
        painter.setPen(QPen(c.secondaryText, 1));
        painter.setBrush(m_hover ? c.subtleHover : Qt::transparent);
    }
    // The half-pixel inset places the 1 px outline inside the track instead of across its edge.
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    const qreal knob = m_hover ? 14 : 12;
    // The knob's centre sits one radius from the end: x = 31 when on, x = 11 when off.
    const qreal cx = m_checked ? track.right() - r : track.left() + r;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_checked ? c.onAccent : c.secondaryText);
    painter.drawEllipse(QPointF(cx, track.center().y()), knob / 2, knob / 2);
    painter.setPen(c.text);
    painter.setFont(font());
    painter.drawText(QRectF(track.right() + kGap, 0, width() - track.right() - kGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the widget does nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void SwitchButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        toggle();
    else
        QWidget::keyPressEvent(event);
}

void SwitchButton::enterEvent(QEnterEvent *)
{
    // The flag is read in paintEvent for the fill and the knob size, so each change needs a
    // repaint.
    m_hover = true;
    update();
}

void SwitchButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

}  // namespace kit
