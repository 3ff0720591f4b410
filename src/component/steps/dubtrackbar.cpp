#include "component/steps/dubtrackbar.h"

#include "multimedia/simplemediaplaybar.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"

#include <QUrl>

namespace dubtrackbar {

void show_track(SimpleMediaPlayBar *bar, kit::BodyLabel *caption, const QString &track)
{
    if (!bar)
        return;
    const bool shown = !track.isEmpty();
    if (shown)
        bar->stop();
    bar->player->setSource(shown ? QUrl::fromLocalFile(track) : QUrl());
    if (caption)
        caption->setVisible(shown);
    bar->setVisible(shown);
}

}  // namespace dubtrackbar
