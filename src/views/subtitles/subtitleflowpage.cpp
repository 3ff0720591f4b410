/*
 * Ties a workflow page to the subtitle drafts' table and the subtitles bus.
 */
#include "views/subtitles/subtitleflowpage.h"

#include "bus/subtitlesbus.h"
#include "views/subtitles/subtitledrafts.h"

SubtitleFlowPage::SubtitleFlowPage(QWidget *parent, const QVariantMap &item_)
    : WorkflowPage(parent, item_, subtitle_drafts(), subtitlesBus)
{
}
