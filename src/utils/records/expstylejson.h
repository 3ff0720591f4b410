#pragma once

#include "utils/records/recordref.h"

// `expstylejson`: the subtitle style of a video export. The workbench writes it complete and
// in key order (draft column videos value5, style presets' content); the export reads it.
namespace records::expstylejson {

namespace keys {
inline const QString font_name = QStringLiteral("font_name");
inline const QString font_size = QStringLiteral("font_size");  // in a 1280 x 720 frame
inline const QString color_hex = QStringLiteral("color_hex");
inline const QString bg_color_hex = QStringLiteral("bg_color_hex");            // empty: no box
inline const QString outline_color_hex = QStringLiteral("outline_color_hex");  // empty: no outline
inline const QString outline_width = QStringLiteral("outline_width");
inline const QString is_bold = QStringLiteral("is_bold");
inline const QString is_italic = QStringLiteral("is_italic");
inline const QString is_underline = QStringLiteral("is_underline");
inline const QString margin_v = QStringLiteral("margin_v");
inline const QString alignment = QStringLiteral("alignment");  // 2 bottom centre
inline const QString styleindex = QStringLiteral("styleindex");
inline const QString font_box_index = QStringLiteral("font_box_index");  // position in the preset list, 0 "无"
}  // namespace keys

// Values of styleindex, in the order of db_taskfields::burnInLayouts().
inline constexpr int translation_above = 0;
inline constexpr int translation_only = 1;
inline constexpr int source_above = 2;
inline constexpr int source_only = 3;

inline constexpr int alignment_bottom = 2;

// The workbench's default style: every key but styleindex and font_box_index, in key order.
inline ojson::Value default_style()
{
    return ojson::Value::object({{keys::font_name, QStringLiteral("微软雅黑")},
                                 {keys::font_size, 32},
                                 {keys::color_hex, "#ffffff"},
                                 {keys::bg_color_hex, ""},
                                 {keys::outline_color_hex, "#000000"},
                                 {keys::outline_width, 3},
                                 {keys::is_bold, false},
                                 {keys::is_italic, false},
                                 {keys::is_underline, false},
                                 {keys::margin_v, 50},
                                 {keys::alignment, alignment_bottom}});
}

// Reads with the defaults the export takes for a missing key (not those of the default style).
inline QString font_name(RecordRef s) { return text(s, keys::font_name, QStringLiteral("微软雅黑")); }
inline qint64 font_size(RecordRef s) { return integer(s, keys::font_size, 38); }
inline QString color_hex(RecordRef s) { return text(s, keys::color_hex, QStringLiteral("#FFFFFF")); }
inline QString bg_color_hex(RecordRef s) { return text(s, keys::bg_color_hex); }
inline QString outline_color_hex(RecordRef s) { return text(s, keys::outline_color_hex); }
inline qint64 outline_width(RecordRef s) { return integer(s, keys::outline_width); }
inline bool is_bold(RecordRef s) { return flag(s, keys::is_bold); }
inline bool is_italic(RecordRef s) { return flag(s, keys::is_italic); }
inline bool is_underline(RecordRef s) { return flag(s, keys::is_underline); }
inline qint64 margin_v(RecordRef s) { return integer(s, keys::margin_v, 50); }
inline qint64 alignment(RecordRef s) { return integer(s, keys::alignment, alignment_bottom); }
inline qint64 styleindex(RecordRef s) { return integer(s, keys::styleindex, translation_above); }
inline qint64 font_box_index(RecordRef s) { return integer(s, keys::font_box_index); }

}  // namespace records::expstylejson
