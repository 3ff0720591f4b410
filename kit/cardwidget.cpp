/*
 * Paints rounded cards and turns pointer events into hover, pressed and click state. The base
 * class does the painting and asks the virtual backgroundColor() for the fill. CardWidget's
 * handlers only change two flags and call update(), so a new state shows with the next paint.
 */
#include "kit/cardwidget.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit {

SimpleCardWidget::SimpleCardWidget(QWidget *parent) : QFrame(parent)
{
    onThemeChanged(this, [this](bool) { update(); });
}

void SimpleCardWidget::setBorderRadius(int radius)
{
    m_radius = radius;
    update();
}

QColor SimpleCardWidget::backgroundColor() const { return colors().card; }

void SimpleCardWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors();
    painter.setPen(QPen(c.cardBorder, 1));
    painter.setBrush(backgroundColor());
    // The 1 px pen is centred on the path, so the half-pixel inset keeps the line inside the
    // widget: at 100 px width the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

CardWidget::CardWidget(QWidget *parent) : SimpleCardWidget(parent) {}

void CardWidget::setClickEnabled(bool on)
{
    m_clickEnabled = on;
    update();
}

QColor CardWidget::backgroundColor() const
{
    const Colors c = colors();
    if (m_pressed)
        return c.cardPressed;
    return m_hover ? c.cardHover : c.card;
}

void CardWidget::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void CardWidget::leaveEvent(QEvent *)
{
    m_hover = false;
    // A press ends with the hover, so a release that arrives after this emits no clicked().
    m_pressed = false;
    update();
}

void CardWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    m_pressed = true;
    update();
}

void CardWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void CardWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's default handler passes the event on to mousePressEvent(), which presses the card
    // again. A left double click therefore gives clicked, doubleClicked, clicked.
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

ElevatedCardWidget::ElevatedCardWidget(QWidget *parent) : CardWidget(parent) {}

void ElevatedCardWidget::paintEvent(QPaintEvent *event)
{
    if (m_hover) {
        // A soft shadow under the hovered card stands for its lift.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, isDarkTheme() ? 60 : 18));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), borderRadius(), borderRadius());
    }
    // Painted after the shadow; the kit's card fills are translucent, so the shadow also shows
    // through the card.
    SimpleCardWidget::paintEvent(event);
}

}  // namespace kit
