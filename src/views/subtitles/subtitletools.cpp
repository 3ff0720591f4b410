#include "views/subtitles/subtitletools.h"

#include "utils/records/flowdata.h"
#include "views/subtitles/mediatoalign.h"
#include "views/subtitles/mediatosrt.h"
#include "views/subtitles/mediatotxt.h"
#include "views/subtitles/srttotrans.h"

// A draft of a tool without a page is refused by the section.
WorkflowTools subtitle_tools()
{
    namespace tool = records::flowdata::tools;
    WorkflowTools tools;
    tools.insert(tool::srt_to_trans, page_factory<SrtToTrans>());
    tools.insert(tool::media_to_srt, page_factory<MediaToSrt>());
    tools.insert(tool::media_to_txt, page_factory<MediaToTxt>());
    tools.insert(tool::media_to_align, page_factory<MediaToAlign>());
    return tools;
}
