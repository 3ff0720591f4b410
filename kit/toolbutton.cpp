#include "kit/toolbutton.h"

#include "kit/colors.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

namespace kit {

ToolButton::ToolButton(QWidget *parent) : ToolButton(ButtonLook::Standard, parent)
{
    setLook(ButtonLook::Standard, "kit--ToolButton");
}

ToolButton::ToolButton(const IconSource &icon, QWidget *parent) : ToolButton(parent) { setIcon(icon); }

ToolButton::ToolButton(ButtonLook, QWidget *parent) : QToolButton(parent)
{
    kit::setFont(this, 14);
    setIconSize(QSize(16, 16));
    setMinimumSize(32, 32);
}

void ToolButton::setLook(ButtonLook look, const char *selector)
{
    const QString sel = QString::fromLatin1(selector);
    const int radius = look == ButtonLook::Pill ? 16 : 5;
    setKitStyleSheet(this, [sel, look, radius](bool dark) {
        // Tool buttons are square: the push buttons' side padding would squeeze the icon.
        return buttonSheet(sel, look, dark, radius) + QStringLiteral("%1 { padding: 4px; }").arg(sel);
    });
    m_icon.setFallback(lookIconColor(look));
    if (look == ButtonLook::Pill)
        setCheckable(true);
}

void ToolButton::setIcon(const IconSource &icon) { m_icon.set(this, icon); }

void ToolButton::setIconColor(const QColor &light, const QColor &dark) { m_icon.setColor(this, light, dark); }

#define KIT_TOOL_BUTTON_IMPL(Name, look)                                                        \
    Name::Name(QWidget *parent) : ToolButton(look, parent) { setLook(look, "kit--" #Name); }     \
    Name::Name(const IconSource &icon, QWidget *parent) : Name(parent) { setIcon(icon); }

KIT_TOOL_BUTTON_IMPL(TransparentToolButton, ButtonLook::Transparent)
KIT_TOOL_BUTTON_IMPL(PrimaryToolButton, ButtonLook::Primary)
KIT_TOOL_BUTTON_IMPL(PillToolButton, ButtonLook::Pill)
#undef KIT_TOOL_BUTTON_IMPL

}  // namespace kit
