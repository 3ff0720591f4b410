#include "kit/flyout.h"

#include "kit/theme.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

#include <algorithm>

namespace kit {

FlyoutViewBase::FlyoutViewBase(QWidget *parent) : QWidget(parent) {}

QPoint PullUpFlyoutAnimationManager::position(const QWidget *target) const
{
    const QPoint topLeft = target->mapToGlobal(QPoint(0, 0));
    const QSize hint = m_flyout->sizeHint();
    const int x = topLeft.x() + target->width() / 2 - hint.width() / 2;
    const int y = topLeft.y() - hint.height() + m_flyout->hBoxLayout()->contentsMargins().bottom();
    return {x, y};
}

QPoint PullUpFlyoutAnimationManager::clampedPosition(const QPoint &pos, const QSize &hint, const QRect &area)
{
    const int x = std::max(area.left(), std::min(pos.x(), area.right() - (hint.width() + 5)));
    const int y = std::max(area.top(), std::min(pos.y() - 4, area.bottom() - hint.height() + 5));
    return {x, y};
}

void PullUpFlyoutAnimationManager::exec(const QPoint &pos)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(pos, m_flyout->sizeHint());
    const QPoint end = clampedPosition(pos, m_flyout->sizeHint(), area);
    m_flyout->m_posAni->setStartValue(end + QPoint(0, slideDistance));
    m_flyout->m_posAni->setEndValue(end);
    m_flyout->m_opacityAni->setStartValue(0.0);
    m_flyout->m_opacityAni->setEndValue(1.0);
    m_flyout->move(end + QPoint(0, slideDistance));
    m_flyout->setWindowOpacity(0.0);
    m_flyout->show();
    m_flyout->m_aniGroup->start();
}

Flyout::Flyout(QWidget *view, QWidget *parent)
    : QWidget(parent),
      m_view(view),
      m_hBoxLayout(new QHBoxLayout(this)),
      m_shadow(new QGraphicsDropShadowEffect(view)),
      m_aniGroup(new QParallelAnimationGroup(this)),
      m_posAni(new QPropertyAnimation(this, "pos", this)),
      m_opacityAni(new QPropertyAnimation(this, "windowOpacity", this)),
      m_aniManager(this)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_hBoxLayout->setContentsMargins(15, 8, 15, 20);
    m_hBoxLayout->addWidget(view);
    m_shadow->setBlurRadius(35);
    m_shadow->setOffset(0, 8);
    _applyShadowColor();
    view->setGraphicsEffect(m_shadow);
    connect(&ThemeState::instance(), &ThemeState::changed, this, &Flyout::_applyShadowColor);
    for (QPropertyAnimation *ani : {m_posAni, m_opacityAni}) {
        ani->setDuration(PullUpFlyoutAnimationManager::duration);
        ani->setEasingCurve(QEasingCurve::OutQuad);
        m_aniGroup->addAnimation(ani);
    }
}

void Flyout::exec(const QPoint &pos) { m_aniManager.exec(pos); }

void Flyout::_applyShadowColor() { m_shadow->setColor(QColor(0, 0, 0, isDarkTheme() ? 80 : 30)); }

}  // namespace kit
