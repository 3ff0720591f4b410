#pragma once

#include <QProgressBar>

class QPropertyAnimation;

namespace kit {

// Progress bars of the kit. ProgressRing: a ring filled clockwise to the value, with an
// optional percentage text; IndeterminateProgressRing spins until stopped (its animation runs only
// while it is visible); ProgressBar a thin rounded bar.
class ProgressRing : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int strokeWidth READ strokeWidth WRITE setStrokeWidth)
public:
    explicit ProgressRing(QWidget *parent = nullptr);
    int strokeWidth() const { return m_stroke; }
    void setStrokeWidth(int width);
    QSize sizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stroke = 6;
};

class IndeterminateProgressRing : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int strokeWidth READ strokeWidth WRITE setStrokeWidth)
    Q_PROPERTY(int angle READ angle WRITE setAngle)
public:
    explicit IndeterminateProgressRing(QWidget *parent = nullptr, bool start = true);
    int strokeWidth() const { return m_stroke; }
    void setStrokeWidth(int width);
    int angle() const { return m_angle; }
    void setAngle(int angle);
    void start();
    void stop();
    bool isSpinning() const;
    QSize sizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPropertyAnimation *m_spin;
    bool m_spinning = false;
    int m_stroke = 6;
    int m_angle = 0;
};

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {160, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace kit
