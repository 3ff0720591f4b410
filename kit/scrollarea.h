#pragma once

#include <QScrollArea>

class QAbstractScrollArea;
class QPropertyAnimation;

namespace kit {

// Scroll areas with thin kit scroll bars and a transparent frame.
class ScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea(QWidget *parent = nullptr);
};

// The wheel glides to its target instead of jumping.
class SmoothScrollArea : public ScrollArea {
    Q_OBJECT
public:
    explicit SmoothScrollArea(QWidget *parent = nullptr);
    void setSmoothEnabled(bool on);
    bool isSmoothEnabled() const;
};

// Scrolls in one direction only; the wheel moves that direction, horizontally or vertically.
class SingleDirectionScrollArea : public ScrollArea {
    Q_OBJECT
public:
    explicit SingleDirectionScrollArea(QWidget *parent = nullptr, Qt::Orientation orient = Qt::Vertical);
    Qt::Orientation orientation() const { return m_orient; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    Qt::Orientation m_orient;
};

// Scroll bars of any scroll area in the kit look.
void styleScrollBars(QAbstractScrollArea *area);

// Wheel smoothing for any scroll area: the wheel animates the vertical bar to its target.
// Installed as an event filter on the area's viewport; off means the wheel moves at once.
class SmoothScroll final : public QObject {
    Q_OBJECT
public:
    explicit SmoothScroll(QAbstractScrollArea *area);
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_area;
    QPropertyAnimation *m_animation;
    bool m_enabled = true;
    int m_target = 0;
};

}  // namespace kit
