#include "views/subtitles/subtitletools.h"

// One line per tool page, e.g. tools.insert(records::flowdata::tools::srt_to_trans,
// page_factory<SrtToTrans>()); a draft of a tool without a page is refused by the section.
WorkflowTools subtitle_tools()
{
    WorkflowTools tools;
    return tools;
}
