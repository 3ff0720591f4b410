#include "views/videos/videosview.h"

#include "bus/videosbus.h"

VideosView::VideosView(QWidget *parent) : StandinSectionPage(QStringLiteral("VideosView"), {}, &videosBus, parent) {}
