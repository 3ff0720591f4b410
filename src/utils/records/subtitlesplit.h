#pragma once

#include "utils/records/recordref.h"

// The split dialog's records: `upjson`, the line it is opened for, and `result_data`, the two
// halves it hands back ({part1, part2}, each a line). The subtitle grid and the dub segment
// table build the first and read the second.
namespace records::subtitle_split {

namespace keys {
inline const QString text = QStringLiteral("text");
inline const QString translation = QStringLiteral("translation");
inline const QString start_ms = QStringLiteral("start_ms");
inline const QString end_ms = QStringLiteral("end_ms");
inline const QString audio_path = QStringLiteral("audio_path");  // configuration only
inline const QString part1 = QStringLiteral("part1");
inline const QString part2 = QStringLiteral("part2");
inline const QString row = QStringLiteral("row");  // the split row, added by the dub segment table
}  // namespace keys

// One line, as the configuration's first four keys and as each half of the result.
inline QString text(RecordRef line) { return records::text(line, keys::text); }
inline QString translation(RecordRef line) { return records::text(line, keys::translation); }
inline qint64 start_ms(RecordRef line) { return integer(line, keys::start_ms, 0); }
// A half without an end ends at 0.
inline qint64 end_ms(RecordRef part) { return integer(part, keys::end_ms, 0); }
// A configured line without an end is a second long.
inline qint64 configured_end_ms(RecordRef config) { return integer(config, keys::end_ms, 1000); }
// Empty: no audio (the subtitle grid never has one).
inline QString audio_path(RecordRef config) { return records::text(config, keys::audio_path); }

inline QVariantMap line(const QString &text, const QString &translation, qint64 start_ms, qint64 end_ms)
{
    return {{keys::text, text}, {keys::translation, translation}, {keys::start_ms, start_ms}, {keys::end_ms, end_ms}};
}

// Halves of a result; empty when the key is missing.
inline QVariantMap part1(RecordRef result) { return record(result, keys::part1); }
inline QVariantMap part2(RecordRef result) { return record(result, keys::part2); }
// The dub segment table's split row; -1 when the result names none.
inline qint64 row(RecordRef result) { return integer(result, keys::row, -1); }
inline QVariantMap result(const QVariantMap &part1, const QVariantMap &part2)
{
    return {{keys::part1, part1}, {keys::part2, part2}};
}

}  // namespace records::subtitle_split
