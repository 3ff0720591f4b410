#pragma once

#include "formats/srtrow.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The bytes of the three export layouts (before "\n" becomes CR LF on disk).
namespace srtexport {

// Cue text of a row for the chosen style text ("译文在上", "原文在上", "仅译文", "仅原文";
// anything else reads as source only). A row with one text shows it in every layout.
QString cue_text(const QString &style, const QString &source, const QString &translation);

// format: "srt", "vtt" or "txt". Nothing to write gives an empty text.
QString build(const QList<srtrow::srt_row> &rows, const QString &format, const QString &style);

// The bytes a file of `build` holds: UTF-8 with every "\n" as CR LF, written in one pass.
// Without `final_line_break` the last line end is left out.
QByteArray build_crlf_utf8(const QList<srtrow::srt_row> &rows, const QString &format, const QString &style,
                           bool final_line_break = true);

}  // namespace srtexport
