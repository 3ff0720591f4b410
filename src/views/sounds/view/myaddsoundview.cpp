#include "views/sounds/view/myaddsoundview.h"

#include "bus/soundsbus.h"
#include "config/voicesdata.h"
#include "utils/database/dbdatabase.h"

MyAddSoundView::MyAddSoundView(QWidget *parent) : SoundCommonView(parent)
{
    add_sound_items();
    setObjectName(QStringLiteral("MyAddSoundView"));
    connect(&soundsBus, &SoundsSignalBus::add_list_bus, this, &MyAddSoundView::add_sound_items);
}

void MyAddSoundView::get_data_list()
{
    datalist = DbDatabse().get_sounds();
    voice_data.myvoicesList = datalist;
}
