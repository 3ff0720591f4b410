#pragma once

#include <QStringList>

namespace utool {

// Installed font families offered for burned-in subtitles, at most 200. Drafts store a position in
// this list, so the same installed fonts always give the same order (see order_font_families).
QStringList get_all_fonts();

// Non-blank names (kept untrimmed, duplicates kept), sorted by code point with the larger first,
// "微软雅黑" (else "Microsoft YaHei") moved to the front, cut to 200.
QStringList order_font_families(const QStringList &families);

}  // namespace utool
