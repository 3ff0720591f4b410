#pragma once

#include "json/orderedjson.h"

#include <QString>

// The fields every tool card of a section home page has, in the order its record keeps them.
struct ToolCard {
    QString flow_name;
    QString flow_icon;
    QString flow_title;
    QString flow_in;
    QString flow_out;
    QString flow_desc;
    ojson::Value flow_formats;  // list of extensions without the dot
    QString flow_color;
    QString flow_filetype;
};

// The card record (`flowdata`); a section appends its own further keys.
ojson::Value tool_card(const ToolCard &card);
