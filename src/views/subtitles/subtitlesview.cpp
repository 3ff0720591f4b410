/*
 * Assembles the subtitle section from its bus, its tool pages and a factory that makes the home
 * page with the section as parent.
 */
#include "views/subtitles/subtitlesview.h"

#include "bus/subtitlesbus.h"
#include "views/subtitles/subtitlehomeview.h"
#include "views/subtitles/subtitletools.h"

SubtitlesView::SubtitlesView(QWidget *parent)
    : SectionView(QStringLiteral("SubtitlesView"), subtitlesBus, subtitle_tools(),
                  [](QWidget *section) { return new SubtitleHomeView(section); }, parent)
{
}
