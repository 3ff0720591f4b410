/*
 * Builds a tab host with a single page, whose route key also goes to finish_tabs.
 */
#include "views/mores/moresview.h"

#include "views/mores/view/downvideo.h"

MoresView::MoresView(QWidget *parent) : TabHostView(QStringLiteral("MoresView"), parent)
{
    downvideo_view = new DownvideoView(this);
    add_tab(QStringLiteral("setting_downvideo"), QStringLiteral("视频下载"), downvideo_view);
    finish_tabs(QStringLiteral("setting_downvideo"));
}
