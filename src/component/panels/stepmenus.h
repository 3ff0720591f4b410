#pragma once

#include "config/gui/myfluenticon.h"

#include "kit/dropdownbutton.h"
#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QColor>

// The drop-down menus and help buttons of the step controls look alike on every page.
namespace stepmenus {

// A new menu of `button`, its items 38 pixels high.
inline kit::RoundMenu *menu_for(kit::DropDownPushButton *button)
{
    auto *menu = new kit::RoundMenu(button);
    menu->setItemHeight(38);
    button->setMenu(menu);
    return menu;
}

// The icon of a help button beside a choice.
inline kit::ColoredFluentIcon help_icon()
{
    return MyFluentIcon::WHAT.colored(QColor(0x11, 0x11, 0x11), QColor(0xff, 0xff, 0xff));
}

}  // namespace stepmenus
