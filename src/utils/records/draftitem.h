#pragma once

#include "utils/records/recordref.h"

// `item`: one stored draft of a section's table, with the keys of its `info` and `flowdata` laid
// over the columns (records/info.h and records/flowdata.h read those).
namespace records::draftitem {

namespace keys {
inline const QString id = QStringLiteral("id");  // the table's row id
inline const QString vid = QStringLiteral("vid");
inline const QString add_time = QStringLiteral("add_time");  // whole seconds since the Unix epoch
inline const QString status = QStringLiteral("status");      // 1 done, 0 not done
}  // namespace keys

// Ids are compared as text: a vid stored as a number reads as its decimal text.
inline QString vid(RecordRef i) { return text(i, keys::vid); }
inline qint64 add_time(RecordRef i) { return integer(i, keys::add_time); }
inline bool done(RecordRef i) { return integer(i, keys::status) != 0; }

}  // namespace records::draftitem
