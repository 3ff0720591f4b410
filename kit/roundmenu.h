#pragma once

#include "kit/fluenticonbase.h"

#include <QAction>
#include <QMenu>

namespace kit {

// A menu entry taking kit icons.
class Action : public QAction {
    Q_OBJECT
public:
    explicit Action(QObject *parent = nullptr);
    explicit Action(const QString &text, QObject *parent = nullptr);
    Action(const IconSource &icon, const QString &text, QObject *parent = nullptr);
    void setIcon(const IconSource &icon);
};

// The kit's pop-up menu: rounded panel, entries of a settable height.
class RoundMenu : public QMenu {
    Q_OBJECT
public:
    explicit RoundMenu(QWidget *parent = nullptr);
    explicit RoundMenu(const QString &title, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RoundMenu)
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);
    using QMenu::addAction;
    void addActions(const QList<QAction *> &actions);

private:
    int m_itemHeight = 33;
};

}  // namespace kit
