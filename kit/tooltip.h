#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QTimer;
class QWidget;

namespace kit {

enum class ToolTipPosition { TOP, BOTTOM, LEFT, RIGHT };

// Shows the watched widget's tool-tip text in the kit's tip window once the pointer has
// rested `showDelay` ms on it; only for an enabled widget with a non-empty tool tip.
class ToolTipFilter final : public QObject {
    Q_OBJECT
public:
    explicit ToolTipFilter(QWidget *parent, int showDelay = 300, ToolTipPosition position = ToolTipPosition::TOP);
    void setShowDelay(int ms);
    bool isTipVisible() const;
    QString tipText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTip();
    void hideTip();
    QWidget *m_widget;
    QTimer *m_timer;
    QPointer<QLabel> m_tip;
    ToolTipPosition m_position;
};

}  // namespace kit
