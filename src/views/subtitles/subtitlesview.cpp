#include "views/subtitles/subtitlesview.h"

#include "bus/subtitlesbus.h"

SubtitlesView::SubtitlesView(QWidget *parent)
    : StandinSectionPage(QStringLiteral("SubtitlesView"), {}, &subtitlesBus, parent)
{
}
