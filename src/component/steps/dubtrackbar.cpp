/*
 * Loads, shows and toggles the player of a finished dubbing track, with the track path alone
 * deciding whether bar and caption are visible.
 */
#include "component/steps/dubtrackbar.h"

#include "multimedia/simplemediaplaybar.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"

#include <QUrl>

namespace dubtrackbar {

void show_track(SimpleMediaPlayBar *bar, kit::BodyLabel *caption, const QString &track)
{
    if (!bar)
        return;
    const bool shown = !track.isEmpty();
    // Playback of the earlier source ends before the new one is set, also when the path is the
    // same.
    if (shown)
        bar->stop();
    bar->player->setSource(shown ? QUrl::fromLocalFile(track) : QUrl());
    if (caption)
        caption->setVisible(shown);
    bar->setVisible(shown);
}

void toggle_track(SimpleMediaPlayBar *bar, const QString &track)
{
    if (!utool::names_file(track) || !bar) {
        Toast(QStringLiteral("请先完成配音"));
        return;
    }
    bar->togglePlayState();
}

}  // namespace dubtrackbar
