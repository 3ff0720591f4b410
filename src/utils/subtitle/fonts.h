#pragma once

#include <QStringList>

namespace utool {

// Installed font families offered for burned-in subtitles, at most 200. Drafts store a position in
// this list, so the same installed fonts always give the same order (see order_font_families).
QStringList get_all_fonts();

// Non-blank names (kept untrimmed, duplicates kept), sorted by code point with the larger first,
// "微软雅黑" (else "Microsoft YaHei") moved to the front, cut to 200.
QStringList order_font_families(const QStringList &families);

// The installed family that draws subtitles asked in `family`: that family when it is installed,
// else the one the font system substitutes for it in Chinese text. Preview and burn-in both draw
// with it, so they agree. Without a GUI application there is no font database: `family` itself.
QString installed_font_family(const QString &family);
// The font list's entry of a family that is not installed: its name and its stand-in.
QString stand_in_label(const QString &family);

}  // namespace utool
