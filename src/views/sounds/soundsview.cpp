/*
 * Creates both pages, registers each under its own key and names sound_my when finishing the tabs.
 */
#include "views/sounds/soundsview.h"

#include "views/sounds/view/listsoundview.h"
#include "views/sounds/view/myaddsoundview.h"

#include "kit/pushbutton.h"

SoundsView::SoundsView(QWidget *parent)
    : TabHostView(QStringLiteral("SoundsView"), parent, new kit::PrimaryPushButton(QStringLiteral("创建音色")))
{
    my_sound = new MyAddSoundView(this);
    list_sound = new ListSoundView(this);
    add_tab(QStringLiteral("sound_my"), QStringLiteral("我的音色"), my_sound);
    add_tab(QStringLiteral("sound_list"), QStringLiteral("音色广场"), list_sound);
    finish_tabs(QStringLiteral("sound_my"));
    // Bound to my_sound directly, so a click does the same whichever tab is showing.
    connect(action_button, &QPushButton::clicked, my_sound, &MyAddSoundView::on_action_button_clicked);
}
