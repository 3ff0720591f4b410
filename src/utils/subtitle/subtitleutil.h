#pragma once

#include <QString>
#include <QStringList>

// Rough text classification and line splitting of subtitle text. Pure functions. The time texts
// are formats/srttime.h, code points and line ends formats/textlines.h.
namespace subtitleutil {

QString get_script_type(const QString &text);
int estimate_tokens(const QString &text);

// Lines at LF, CR LF, CR, VT, FF, FS, GS, RS, NEL, LS and PS; the breaks are dropped.
QStringList split_lines(const QString &text);

}  // namespace subtitleutil
