#pragma once

#include "utils/records/recordref.h"

// A row of the glossary table or of the style preset table, which share their columns:
// `content` holds the term lines of a glossary, or the JSON text of a preset's expstylejson.
namespace records::listrow {

namespace keys {
inline const QString id = QStringLiteral("id");
inline const QString title = QStringLiteral("title");
inline const QString content = QStringLiteral("content");
inline const QString totop = QStringLiteral("totop");        // 1 pinned; 0 or empty not
inline const QString add_time = QStringLiteral("add_time");  // Unix seconds of the last save
}  // namespace keys

inline qint64 id(RecordRef r) { return integer(r, keys::id); }
inline QString title(RecordRef r) { return text(r, keys::title); }
inline QString content(RecordRef r) { return text(r, keys::content); }
inline qint64 totop(RecordRef r) { return integer(r, keys::totop); }
inline qint64 add_time(RecordRef r) { return integer(r, keys::add_time); }

}  // namespace records::listrow
