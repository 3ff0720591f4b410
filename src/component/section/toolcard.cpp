/*
 * Builds the ordered JSON record of one tool card, with the key names taken from
 * records::flowdata::keys.
 */
#include "component/section/toolcard.h"

#include "utils/records/flowdata.h"

ojson::Value tool_card(const ToolCard &card)
{
    namespace keys = records::flowdata::keys;
    // The order of the pairs is the key order of the record, so moving a line here changes every
    // card made afterwards.
    return ojson::Value::object({{keys::flow_name, card.flow_name},
                                 {keys::flow_icon, card.flow_icon},
                                 {keys::flow_title, card.flow_title},
                                 {keys::flow_in, card.flow_in},
                                 {keys::flow_out, card.flow_out},
                                 {keys::flow_desc, card.flow_desc},
                                 {keys::flow_formats, card.flow_formats},
                                 {keys::flow_color, card.flow_color},
                                 {keys::flow_filetype, card.flow_filetype}});
}
