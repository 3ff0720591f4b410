/*
 * Paints a progress ring, a spinning ring and a thin progress bar in the theme's colours. Each
 * takes its state and colours at paint time, so a change needs only update(). The two rings share
 * the helpers for the ring's square and its track. In the spinning ring `m_spinning` records what
 * the caller asked for, while visibility decides whether the animation runs.
 */
#include "kit/progressring.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace kit {
namespace {

// The pen is centred on the outline, so the square is one stroke smaller than the shorter side. A
// 100 by 80 widget with stroke 6 gets a side of 74 at (13, 3), and the painted edge just reaches 0
// and 80 vertically.
QRectF ringRect(const QWidget *w, int stroke)
{
    const qreal side = std::min(w->width(), w->height()) - stroke;
    return {(w->width() - side) / 2.0, (w->height() - side) / 2.0, side, side};
}

void drawTrack(QPainter &painter, const QRectF &ring, int stroke)
{
    painter.setPen(QPen(colors().track, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
}

}  // namespace

ProgressRing::ProgressRing(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    kit::setFont(this, 14, QFont::DemiBold);
    onThemeChanged(this, [this](bool) { update(); });
}

void ProgressRing::setStrokeWidth(int width)
{
    m_stroke = width;
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect(this, m_stroke);
    drawTrack(painter, ring, m_stroke);
    // In degrees: 25 in a range of 0 to 100 gives 90. An empty range gives 0 instead of dividing
    // by zero, and the value below the minimum that reset() leaves gives a negative span, so no
    // arc is drawn.
    const int span = maximum() > minimum() ? int(360.0 * (value() - minimum()) / (maximum() - minimum())) : 0;
    if (span > 0) {
        painter.setPen(QPen(colors().accent, m_stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 90 with a negative span therefore runs clockwise from the top.
        painter.drawArc(ring, 90 * 16, -span * 16);
    }
    if (isTextVisible()) {
        painter.setPen(colors().text);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

// The animated property is looked up by the name "angle" at run time, so renaming it means
// changing this string too.
IndeterminateProgressRing::IndeterminateProgressRing(QWidget *parent, bool startNow)
    : QWidget(parent), m_spin(new QPropertyAnimation(this, "angle", this))
{
    m_spin->setStartValue(0);
    // 360 looks the same as 0, so the endless loop shows no jump between turns.
    m_spin->setEndValue(360);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    onThemeChanged(this, [this](bool) { update(); });
    // The widget isn't visible during construction, so start() only records the wish and the first
    // showEvent() sets the animation going.
    if (startNow)
        start();
}

void IndeterminateProgressRing::setStrokeWidth(int width)
{
    m_stroke = width;
    update();
}

void IndeterminateProgressRing::setAngle(int angle)
{
    m_angle = angle;
    update();
}

// A hidden ring keeps its wish to spin but not its animation, which would wake the event loop at
// frame rate for nothing: pages keep their spinners hidden between waits.
void IndeterminateProgressRing::start()
{
    m_spinning = true;
    if (isVisible())
        m_spin->start();
}

void IndeterminateProgressRing::stop()
{
    m_spinning = false;
    m_spin->stop();
}

bool IndeterminateProgressRing::isSpinning() const { return m_spinning; }

void IndeterminateProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_spinning && m_spin->state() != QAbstractAnimation::Running)
        m_spin->start();
}

void IndeterminateProgressRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // `m_spinning` stays as it is, so the next show resumes the spin, from angle 0.
    m_spin->stop();
}

void IndeterminateProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect(this, m_stroke);
    drawTrack(painter, ring, m_stroke);
    painter.setPen(QPen(colors().accent, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // A 100 degree arc whose start moves clockwise as the angle grows: at 0 it begins at the top,
    // at 90 at three o'clock.
    painter.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
}

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFixedHeight(4);
    onThemeChanged(this, [this](bool) { update(); });
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    const QRectF track(0, (height() - 1) / 2.0, width(), 1);
    painter.setBrush(colors().track);
    painter.drawRoundedRect(track, 0.5, 0.5);
    // Converted to qreal before dividing, since integer division would give 0 for any value short
    // of the maximum. 30 of 100 fills 60 pixels of a 200 pixel bar; an empty range fills none.
    const qreal ratio = maximum() > minimum() ? qreal(value() - minimum()) / (maximum() - minimum()) : 0;
    if (ratio > 0) {
        painter.setBrush(colors().accent);
        painter.drawRoundedRect(QRectF(0, 0, width() * ratio, height()), r, r);
    }
}

}  // namespace kit
