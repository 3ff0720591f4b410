/*
 * Reads the gallery once at construction and leaves building the cards to _init_view_load, where
 * is_init lets only the first call through.
 */
#include "views/sounds/view/listsoundview.h"

#include "config/voicesdata.h"
#include "utils/media/voicegallery.h"

ListSoundView::ListSoundView(QWidget *parent) : SoundCommonView(parent)
{
    add_sound_items();
    setObjectName(QStringLiteral("ListSoundView"));
    is_init = false;
    CaptionLabel->setText(QStringLiteral("正在加载···"));
}

void ListSoundView::get_data_list()
{
    const std::optional<QList<QVariantMap>> voices = voicegallery::read_gallery(voicegallery::gallery_folder());
    // An unreadable and an empty gallery are treated alike: voice_data.voicelist keeps its
    // previous content.
    if (!voices || voices->isEmpty())
        return;
    datalist = *voices;
    voice_data.voicelist = datalist;
}

void ListSoundView::add_sound_items()
{
    get_data_list();
    if (!datalist.isEmpty())
        return;
    datalist = {};
    SingleDirectionScrollArea->hide();
    CaptionLabel->show();
}

void ListSoundView::_init_view_load()
{
    if (is_init)
        return;
    CaptionLabel->show();
    // Set even when there is nothing to show, so an empty gallery is not tried again.
    is_init = true;
    if (!datalist.isEmpty())
        _on_xuanranlist();
    else
        CaptionLabel->setText(QStringLiteral("还没有任何内容"));
}
