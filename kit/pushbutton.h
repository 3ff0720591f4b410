#pragma once

#include "kit/buttonstyle.h"

#include <QPushButton>

namespace kit {

// The kit's push button: rounded, styled for both themes, with a kit icon that follows them.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget *parent = nullptr);
    PushButton(const QString &text, QWidget *parent = nullptr, const IconSource &icon = {});
    PushButton(const IconSource &icon, const QString &text, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PushButton)

    void setIcon(const IconSource &icon);
    const IconSource &kitIcon() const { return m_icon.source(); }
    // Icon colour per theme; invalid colours go back to the look's default.
    void setIconColor(const QColor &light, const QColor &dark);
    QColor iconColor() { return m_icon.color(this); }

protected:
    PushButton(ButtonLook look, QWidget *parent);
    void setLook(ButtonLook look, const char *selector);

private:
    ButtonIcon m_icon;
};

#define KIT_PUSH_BUTTON_CLASS(Name)                                                  \
    class Name : public PushButton {                                                 \
        Q_OBJECT                                                                     \
    public:                                                                          \
        explicit Name(QWidget *parent = nullptr);                                    \
        Name(const QString &text, QWidget *parent = nullptr, const IconSource &icon = {}); \
        Name(const IconSource &icon, const QString &text, QWidget *parent = nullptr); \
    };

// Filled with the theme colour.
KIT_PUSH_BUTTON_CLASS(PrimaryPushButton)
// No frame or fill until hovered.
KIT_PUSH_BUTTON_CLASS(TransparentPushButton)
// Fully rounded and checkable.
KIT_PUSH_BUTTON_CLASS(PillPushButton)
#undef KIT_PUSH_BUTTON_CLASS

}  // namespace kit
