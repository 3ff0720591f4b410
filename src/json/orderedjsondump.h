#pragma once

#include "json/orderedjson.h"

#include <QByteArray>
#include <QString>

// The ordered JSON writer in pieces, for a writer that lays out a long list itself instead of
// building it as one value: each piece comes out as dumps() writes it at that place.
namespace ojson {

// `v` standing at nesting `depth` of a larger document.
void dump_into(QByteArray &out, const Value &v, const DumpOptions &opt, int depth = 0);
// A string value.
void dump_string_into(QByteArray &out, const QString &s, const DumpOptions &opt);

}  // namespace ojson
