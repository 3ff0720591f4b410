#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>

// A bilingual file tells its translation from its source by the target language: read before a
// target is chosen, its columns may stand the wrong way round. When the target changes, the pages
// read the file again and take the new reading over rows nobody has changed, or ask first.
namespace subtitlereread {

inline const QString question =
    QStringLiteral("按新的目标语言重新读取字幕文件，原文和译文的位置会改变，当前对字幕的修改将被丢弃。是否重新读取？");
inline const QString confirm_text = QStringLiteral("重新读取");

// The same times, texts and translations, row by row.
bool same_rows(const QList<srtrow::srt_row> &a, const QList<srtrow::srt_row> &b);

enum class Outcome {
    Unchanged,  // the new reading is the old one: nothing to lay over the rows
    Taken,      // the page lays the new reading over its rows
    Declined,   // the user keeps the rows: the page goes back to the target they were read by
};

// Whether a page lays `now`, the new reading of its file, over its rows `shown`, which came from the
// reading `before`: not when the reading did not change; yes when the rows are still those read;
// else the user is asked.
Outcome take(const QList<srtrow::srt_row> &shown, const QList<srtrow::srt_row> &before, const QList<srtrow::srt_row> &now);

}  // namespace subtitlereread
