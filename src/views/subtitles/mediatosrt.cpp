/*
 * Gives the shared media page a plain transcription view, placed and connected through _set_view.
 */
#include "views/subtitles/mediatosrt.h"

#include "views/subtitles/mediaasrview.h"

MediaToSrt::MediaToSrt(QWidget *parent, const QVariantMap &item_) : MediaFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("MediaToSrt"));
    _MediaAsrView = new MediaAsrView(this, item);
    _set_view(_MediaAsrView);
}
