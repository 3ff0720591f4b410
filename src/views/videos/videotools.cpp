#include "views/videos/videotools.h"

// One line per tool page, e.g. tools.insert(records::flowdata::tools::video_to_clip,
// page_factory<VideoToClip>()); a draft of a tool without a page is refused by the section.
WorkflowTools video_tools()
{
    WorkflowTools tools;
    return tools;
}
