#pragma once

#include "config/appglobal.h"
#include "utils/records/inputjson.h"
#include "utils/records/recordref.h"

// `flowdata`: a tool card of a section's home page. It travels with every new draft and is
// stored with it, so the draft `item` carries these keys too.
namespace records::flowdata {

namespace keys {
inline const QString flow_name = QStringLiteral("flow_name");
inline const QString flow_icon = QStringLiteral("flow_icon");
inline const QString flow_title = QStringLiteral("flow_title");
inline const QString flow_desc = QStringLiteral("flow_desc");
inline const QString flow_in = QStringLiteral("flow_in");
inline const QString flow_out = QStringLiteral("flow_out");
inline const QString flow_color = QStringLiteral("flow_color");
inline const QString flow_filetype = QStringLiteral("flow_filetype");
inline const QString flow_formats = QStringLiteral("flow_formats");
inline const QString flow_inputjson = QStringLiteral("flow_inputjson");
inline const QString flow_yulan = QStringLiteral("flow_yulan");
// Added by the dubbing home page when it stores a draft made from a subtitle file.
inline const QString flow_srt_path = QStringLiteral("flow_srt_path");
}  // namespace keys

// Keys of flow_inputjson, the text dialog's configuration of a card that takes typed text.
namespace inputjson_keys = records::inputjson::keys;

// Values of flow_name.
namespace tools {
inline const QString srt_to_trans = QStringLiteral("srt_to_trans");
inline const QString media_to_srt = QStringLiteral("media_to_srt");
inline const QString media_to_txt = QStringLiteral("media_to_txt");
inline const QString media_to_align = QStringLiteral("media_to_align");
inline const QString srt_to_dub = QStringLiteral("srt_to_dub");
inline const QString text_to_dub = QStringLiteral("text_to_dub");
inline const QString video_to_trans = QStringLiteral("video_to_trans");
inline const QString video_to_dub = QStringLiteral("video_to_dub");
inline const QString video_to_clip = QStringLiteral("video_to_clip");
}  // namespace tools

// Values of flow_filetype, also the names of the draft root's sub-folders.
namespace filetypes {
inline const QString subtitle = QStringLiteral("subtitle");
inline const QString audio = QStringLiteral("audio");
inline const QString videos = QStringLiteral("videos");
}  // namespace filetypes

inline QString flow_name(RecordRef f) { return text(f, keys::flow_name); }
inline QString flow_icon(RecordRef f) { return text(f, keys::flow_icon); }
inline QString flow_title(RecordRef f) { return text(f, keys::flow_title); }
inline QString flow_desc(RecordRef f) { return text(f, keys::flow_desc); }
// Empty: the card hides the pill.
inline QString flow_in(RecordRef f) { return text(f, keys::flow_in); }
inline QString flow_out(RecordRef f) { return text(f, keys::flow_out); }
inline QString flow_filetype(RecordRef f) { return text(f, keys::flow_filetype); }
// Extensions without the dot.
inline QStringList flow_formats(RecordRef f) { return text_list(f, keys::flow_formats); }
inline QVariantMap flow_inputjson(RecordRef f) { return record(f, keys::flow_inputjson); }
inline bool flow_yulan(RecordRef f) { return flag(f, keys::flow_yulan); }
inline QString flow_srt_path(RecordRef f) { return text(f, keys::flow_srt_path); }

// Empty or missing means the application colour.
inline QString flow_color(RecordRef f)
{
    const QString color = text(f, keys::flow_color);
    return color.isEmpty() ? appglobal.color : color;
}

// A card with a non-empty flow_inputjson asks for typed text instead of a file.
inline bool takes_typed_text(RecordRef f) { return flag(f, keys::flow_inputjson); }

// The draft folder's file type of a typed-text draft: the card's, "audio" when it has none.
inline QString typed_text_filetype(RecordRef f)
{
    const QString type = flow_filetype(f);
    return type.isEmpty() ? filetypes::audio : type;
}

// Subtitle translation is the one tool that runs without the local engine.
inline bool needs_engine(RecordRef f) { return flow_name(f) != tools::srt_to_trans; }

}  // namespace records::flowdata
