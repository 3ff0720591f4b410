#pragma once

#include <QMap>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QAbstractButton;

namespace kit {

// A row of selectable text items, each with a route key. Pivot underlines the current item;
// SegmentedWidget draws the items as joined segments with the current one raised.
class PivotBase : public QWidget {
    Q_OBJECT
public:
    void addItem(const QString &routeKey, const QString &text, std::function<void()> onClick = {});
    void setCurrentItem(const QString &routeKey);
    QString currentRouteKey() const { return m_current; }
    QAbstractButton *item(const QString &routeKey) const { return m_items.value(routeKey); }
    void setItemFontSize(int pixelSize);
    void setItemText(const QString &routeKey, const QString &text);

signals:
    void currentItemChanged(const QString &routeKey);

protected:
    PivotBase(bool segmented, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_segmented;
    QHBoxLayout *m_layout;
    QMap<QString, QAbstractButton *> m_items;
    QStringList m_order;
    QString m_current;
    int m_fontSize = 14;
};

class Pivot : public PivotBase {
    Q_OBJECT
public:
    explicit Pivot(QWidget *parent = nullptr);
};

class SegmentedWidget : public PivotBase {
    Q_OBJECT
public:
    explicit SegmentedWidget(QWidget *parent = nullptr);
};

}  // namespace kit
