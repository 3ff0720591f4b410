/*
 * Assembles the video section from its bus, its tool pages and a factory that makes the home page
 * with the section as parent.
 */
#include "views/videos/videosview.h"

#include "bus/videosbus.h"
#include "views/videos/videohomeview.h"
#include "views/videos/videotools.h"

VideosView::VideosView(QWidget *parent)
    : SectionView(QStringLiteral("VideosView"), videosBus, video_tools(),
                  [](QWidget *section) { return new VideoHomeView(section); }, parent)
{
}
