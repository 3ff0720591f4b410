#pragma once

#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

class QMenu;

namespace kit {

// A push button with a chevron that opens its menu under itself when clicked.
class DropDownPushButton : public PushButton {
    Q_OBJECT
public:
    explicit DropDownPushButton(QWidget *parent = nullptr);
    DropDownPushButton(const QString &text, QWidget *parent = nullptr, const IconSource &icon = {});
    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }
    // Opens the menu as a click does (also callable from code).
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu = nullptr;
};

// A push button with a separate drop-down part (`dropButton`).
class SplitPushButton : public QWidget {
    Q_OBJECT
public:
    explicit SplitPushButton(QWidget *parent = nullptr);
    SplitPushButton(const QString &text, QWidget *parent = nullptr, const IconSource &icon = {});
    Q_DISABLE_COPY_MOVE(SplitPushButton)

    PushButton *button;
    ToolButton *dropButton;

    QString text() const;
    void setText(const QString &text);
    void setIcon(const IconSource &icon);
    void setDropIcon(const IconSource &icon);
    // A menu shown under the whole button when the drop-down part is clicked; none by default.
    void setFlyout(QMenu *menu);
    void showFlyout();

signals:
    void clicked();
    void dropDownClicked();

private:
    QMenu *m_menu = nullptr;
};

}  // namespace kit
