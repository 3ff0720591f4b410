#include "views/videos/videotools.h"

#include "utils/records/flowdata.h"
#include "views/videos/view/videotoclip.h"
#include "views/videos/view/videotodub.h"
#include "views/videos/view/videototrans.h"

// One line per tool page; a draft of a tool without a page is refused by the section.
WorkflowTools video_tools()
{
    WorkflowTools tools;
    tools.insert(records::flowdata::tools::video_to_trans, page_factory<VideoToTrans>());
    tools.insert(records::flowdata::tools::video_to_dub, page_factory<VideoToDub>());
    tools.insert(records::flowdata::tools::video_to_clip, page_factory<VideoToClip>());
    return tools;
}
