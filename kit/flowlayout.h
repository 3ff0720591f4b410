#pragma once

#include <QEasingCurve>
#include <QLayout>
#include <QList>

class QParallelAnimationGroup;

namespace kit {

// Lays items left to right and wraps to a new row when the width runs out. With `needAni`
// items glide to their new places after a resize.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget *parent = nullptr, bool needAni = false, bool isTight = false);
    ~FlowLayout() override;
    Q_DISABLE_COPY_MOVE(FlowLayout)

    void addItem(QLayoutItem *item) override;
    void insertWidget(int index, QWidget *widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    void removeAllWidgets();
    void takeAllWidgets();  // removes and deletes the widgets

    void setVerticalSpacing(int spacing);
    int verticalSpacing() const { return m_vSpacing; }
    void setHorizontalSpacing(int spacing);
    int horizontalSpacing() const { return m_hSpacing; }
    void setAnimation(int duration, QEasingCurve::Type ease = QEasingCurve::Linear);

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool move) const;
    QList<QLayoutItem *> m_items;
    bool m_needAni;
    bool m_isTight;
    int m_vSpacing = 10;
    int m_hSpacing = 10;
    int m_duration = 300;
    QEasingCurve::Type m_ease = QEasingCurve::Linear;
};

}  // namespace kit
