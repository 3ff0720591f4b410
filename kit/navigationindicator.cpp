/*
 * Slides a bar between two rectangles: a 0 to 1 animation feeds slideRect(), whose result becomes
 * the widget's geometry. When a slide runs to its end the bar stays visible on the end rectangle
 * and aniFinished is emitted; hiding it takes a call to stopAnimation().
 */
#include "kit/navigationindicator.h"

#include "kit/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace kit {

NavigationIndicator::NavigationIndicator(QWidget *parent) : QWidget(parent), m_ani(new QVariantAnimation(this))
{
    // Lets the mouse reach the widgets the bar lies over.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_ani->setStartValue(0.0);
    m_ani->setEndValue(1.0);
    m_ani->setDuration(duration);
    connect(m_ani, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setGeometry(slideRect(m_start, m_end, value.toReal()).toAlignedRect());
    });
    connect(m_ani, &QVariantAnimation::finished, this, &NavigationIndicator::aniFinished);
}

// One edge eases over the first half of the progress, the other over the second. Sliding down from
// 10..26 to 50..66, the bar covers 10..46 at 0.25 and 10..66 at 0.5; then the top closes in on 50.
QRectF NavigationIndicator::slideRect(const QRectF &startRect, const QRectF &endRect, qreal progress)
{
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    const qreal lead = ease.valueForProgress(std::min(1.0, progress * 2));
    const qreal trail = ease.valueForProgress(std::max(0.0, progress * 2 - 1));
    // The edge facing the direction of travel leads: the bottom when moving down, the top when
    // moving up.
    const bool down = endRect.top() >= startRect.top();
    const QRectF &from = startRect;
    const QRectF &to = endRect;
    const auto mix = [](qreal a, qreal b, qreal t) { return a + (b - a) * t; };
    qreal top, bottom;
    if (down) {
        top = mix(from.top(), to.top(), trail);
        bottom = mix(from.bottom(), to.bottom(), lead);
    } else {
        top = mix(from.top(), to.top(), lead);
        bottom = mix(from.bottom(), to.bottom(), trail);
    }
    // Horizontal changes follow the leading edge, so they are complete at half progress.
    const qreal left = mix(from.left(), to.left(), lead);
    const qreal width = mix(from.width(), to.width(), lead);
    return QRectF(left, top, width, bottom - top);
}

void NavigationIndicator::startAnimation(const QRectF &startRect, const QRectF &endRect)
{
    // start() does nothing on a running animation, so a new slide must stop the old one first to
    // begin again from 0.
    m_ani->stop();
    m_start = startRect;
    m_end = endRect;
    // Placed before show(), so the bar doesn't appear at its previous position.
    setGeometry(startRect.toAlignedRect());
    show();
    m_ani->start();
}

void NavigationIndicator::stopAnimation()
{
    m_ani->stop();
    hide();
}

bool NavigationIndicator::isRunning() const { return m_ani->state() == QAbstractAnimation::Running; }

void NavigationIndicator::setIndicatorColor(const QColor &light, const QColor &dark)
{
    m_light = light;
    m_dark = dark;
    update();
}

void NavigationIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor chosen = isDarkTheme() ? m_dark : m_light;
    painter.setBrush(chosen.isValid() ? chosen : themeColor());
    painter.drawRoundedRect(rect(), 2, 2);
}

}  // namespace kit
