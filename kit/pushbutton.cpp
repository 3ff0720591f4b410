/*
 * Builds the push button and its three variants from one shared base constructor plus setLook,
 * which installs a style sheet per theme and picks the fallback icon colour. The public
 * constructors run setLook before text and icon are set. Icon calls go to m_icon together with the
 * button they act on.
 */
#include "kit/pushbutton.h"

#include "kit/colors.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

namespace kit {

PushButton::PushButton(QWidget *parent) : PushButton(ButtonLook::Standard, parent)
{
    setLook(ButtonLook::Standard, "kit--PushButton");
}

PushButton::PushButton(const QString &text, QWidget *parent, const IconSource &icon) : PushButton(parent)
{
    setText(text);
    setIcon(icon);
}

PushButton::PushButton(const IconSource &icon, const QString &text, QWidget *parent) : PushButton(text, parent, icon) {}

// Sets only the metrics that the looks share. The look argument goes unused here because each
// constructor delegating to this one calls setLook itself, with its own selector.
PushButton::PushButton(ButtonLook, QWidget *parent) : QPushButton(parent)
{
    kit::setFont(this, 14);
    setMinimumHeight(32);
    setIconSize(QSize(16, 16));
}

void PushButton::setLook(ButtonLook look, const char *selector)
{
    const QString sel = QString::fromLatin1(selector);
    // 16 is half the minimum height of 32, which gives the pill fully round ends.
    const int radius = look == ButtonLook::Pill ? 16 : 5;
    setKitStyleSheet(this, [sel, look, radius](bool dark) { return buttonSheet(sel, look, dark, radius); });
    m_icon.setFallback(lookIconColor(look));
    if (look == ButtonLook::Pill)
        setCheckable(true);
}

// Hides the non-virtual QPushButton::setIcon, so a call through a QPushButton pointer bypasses
// m_icon.
void PushButton::setIcon(const IconSource &icon) { m_icon.set(this, icon); }

void PushButton::setIconColor(const QColor &light, const QColor &dark) { m_icon.setColor(this, light, dark); }

// #Name turns the class name into the selector: PillPushButton gets "kit--PillPushButton", the
// style sheet spelling of kit::PillPushButton.
#define KIT_PUSH_BUTTON_IMPL(Name, look)                                                            \
    Name::Name(QWidget *parent) : PushButton(look, parent) { setLook(look, "kit--" #Name); }         \
    Name::Name(const QString &text, QWidget *parent, const IconSource &icon) : Name(parent)         \
    {                                                                                               \
        setText(text);                                                                              \
        setIcon(icon);                                                                              \
    }                                                                                               \
    Name::Name(const IconSource &icon, const QString &text, QWidget *parent) : Name(text, parent, icon) {}

KIT_PUSH_BUTTON_IMPL(PrimaryPushButton, ButtonLook::Primary)
KIT_PUSH_BUTTON_IMPL(TransparentPushButton, ButtonLook::Transparent)
KIT_PUSH_BUTTON_IMPL(PillPushButton, ButtonLook::Pill)
#undef KIT_PUSH_BUTTON_IMPL

}  // namespace kit
