/*
 * Supplies the list with the user's voices, rereading the sounds table and sharing the rows
 * through voice_data.
 */
#include "views/sounds/view/myaddsoundview.h"

#include "bus/soundsbus.h"
#include "config/voicesdata.h"
#include "utils/database/dbdatabase.h"

MyAddSoundView::MyAddSoundView(QWidget *parent) : SoundCommonView(parent)
{
    add_sound_items();
    setObjectName(QStringLiteral("MyAddSoundView"));
    // The bus signal triggers the same load as the constructor.
    connect(&soundsBus, &SoundsSignalBus::add_list_bus, this, &MyAddSoundView::add_sound_items);
}

void MyAddSoundView::get_data_list()
{
    datalist = publish_voices();
}

QList<QVariantMap> MyAddSoundView::publish_voices()
{
    voice_data.myvoicesList = DbDatabse().get_sounds();
    return voice_data.myvoicesList;
}
