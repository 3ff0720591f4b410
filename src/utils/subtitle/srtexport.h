#pragma once

#include "utils/subtitle/srtrow.h"

#include <QList>
#include <QString>

// The bytes of the three export layouts (before "\n" becomes CR LF on disk).
namespace srtexport {

// Cue text of a row for the chosen style text ("译文在上", "原文在上", "仅译文", "仅原文";
// anything else reads as source only).
QString cue_text(const QString &style, const QString &source, const QString &translation);

// format: "srt", "vtt" or "txt". Nothing to write gives an empty text.
QString build(const QList<srt_row> &rows, const QString &format, const QString &style);

}  // namespace srtexport
