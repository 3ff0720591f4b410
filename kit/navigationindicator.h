#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace kit {

// The small bar in the theme colour that slides from one navigation row to another: its
// leading edge travels first, then its trailing edge catches up.
class NavigationIndicator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationIndicator)
public:
    static constexpr int duration = 300;

    explicit NavigationIndicator(QWidget *parent = nullptr);

    void startAnimation(const QRectF &startRect, const QRectF &endRect);
    void stopAnimation();
    // Invalid colours mean the theme colour.
    void setIndicatorColor(const QColor &light, const QColor &dark);
    bool isRunning() const;

    // The indicator's rectangle at a progress 0..1 of a slide.
    static QRectF slideRect(const QRectF &startRect, const QRectF &endRect, qreal progress);

signals:
    void aniFinished();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QRectF m_start;
    QRectF m_end;
    QColor m_light;
    QColor m_dark;
    QVariantAnimation *m_ani;
};

}  // namespace kit
