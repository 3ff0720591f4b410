#include "views/dubs/dubtools.h"

// One line per tool page, e.g. tools.insert(records::flowdata::tools::srt_to_dub,
// page_factory<SrtToDub>()); a draft of a tool without a page is refused by the section.
WorkflowTools dub_tools()
{
    WorkflowTools tools;
    return tools;
}
