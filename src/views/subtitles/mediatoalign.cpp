/*
 * Creates the alignment view as a child of the page and hands it to _set_view, which places and
 * connects it.
 */
#include "views/subtitles/mediatoalign.h"

#include "views/subtitles/mediaalignview.h"

MediaToAlign::MediaToAlign(QWidget *parent, const QVariantMap &item_) : MediaFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("MediaToAlign"));
    _MediaAlignView = new MediaAlignView(this, item);
    _set_view(_MediaAlignView);
}
