#include "views/dubs/dubtools.h"

#include "utils/records/flowdata.h"
#include "views/dubs/view/dubtoolpages.h"

// A draft of a tool without a page is refused by the section.
WorkflowTools dub_tools()
{
    namespace tool = records::flowdata::tools;
    WorkflowTools tools;
    tools.insert(tool::srt_to_dub, page_factory<SrtToDub>());
    tools.insert(tool::text_to_dub, page_factory<TextToDub>());
    return tools;
}
