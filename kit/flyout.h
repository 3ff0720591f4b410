#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QHBoxLayout;
class QGraphicsDropShadowEffect;
class QParallelAnimationGroup;
class QPropertyAnimation;

namespace kit {

// A widget a Flyout can host.
class FlyoutViewBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlyoutViewBase)
public:
    explicit FlyoutViewBase(QWidget *parent = nullptr);
};

class Flyout;

// Places a flyout centred above a target widget and slides it up into view.
class PullUpFlyoutAnimationManager final {
public:
    static constexpr int duration = 187;
    static constexpr int slideDistance = 8;

    explicit PullUpFlyoutAnimationManager(Flyout *flyout) : m_flyout(flyout) {}
    // Top-left screen point that centres the flyout over `target`, its shadow margin overlapping it.
    QPoint position(const QWidget *target) const;
    // Moves `pos` 4 px up and keeps the flyout inside `area`.
    static QPoint clampedPosition(const QPoint &pos, const QSize &hint, const QRect &area);
    void exec(const QPoint &pos);

private:
    Flyout *m_flyout;
};

// A frameless pop-up that hosts one view with a soft shadow; it closes when the user clicks
// outside it. It is reused across openings: closing only hides it.
class Flyout final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Flyout)
public:
    Flyout(QWidget *view, QWidget *parent);

    QWidget *view() const { return m_view; }
    QHBoxLayout *hBoxLayout() const { return m_hBoxLayout; }
    PullUpFlyoutAnimationManager &aniManager() { return m_aniManager; }
    // Shows the flyout at `pos` (its top-left in screen coordinates) with the pull-up motion.
    void exec(const QPoint &pos);

private:
    void _applyShadowColor();
    friend class PullUpFlyoutAnimationManager;

    QWidget *m_view;
    QHBoxLayout *m_hBoxLayout;
    QGraphicsDropShadowEffect *m_shadow;
    QParallelAnimationGroup *m_aniGroup;
    QPropertyAnimation *m_posAni;
    QPropertyAnimation *m_opacityAni;
    PullUpFlyoutAnimationManager m_aniManager;
};

}  // namespace kit
