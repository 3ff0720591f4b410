#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The arithmetic of the subtitle split dialog: where the text and the time of one line are
// cut, and the two halves it hands back. Positions count code points; times are integer ms.
namespace subsplit {

// "m:ss.ss": minutes without leading zeros, no hour field. The time is rounded to whole
// centiseconds first, so a value just under a minute reads "1:00.00", never "0:60.00".
QString format_timestamp(qint64 ms);

// Width of the line's time range, never below 1 ms.
qint64 span_duration(qint64 start_ms, qint64 end_ms);

// The text slider runs 1..text_len and starts half-way.
qsizetype text_len(qsizetype source_len);
qsizetype default_text_pos(qsizetype source_len);

// The time offset that follows text position `pos`, truncated toward zero.
qint64 proportional_offset(qint64 total_duration, qsizetype pos, qsizetype source_len);

// Where the translation is cut for source position `pos`: rounded half to even, never past
// the translation's end.
qsizetype translation_cut(qsizetype pos, qsizetype source_len, qsizetype translation_len);

// A text as code points, cut at code-point positions.
class CodePoints final {
public:
    explicit CodePoints(const QString &text) : m_points(text.toUcs4()) {}
    qsizetype size() const { return m_points.size(); }
    QString left(qsizetype n) const;
    QString from(qsizetype n) const;

private:
    QList<uint> m_points;
};

// The result record: part 1 from the start to the split time with the text before the cuts,
// part 2 from the split time to the end with the rest, texts trimmed. Part 1 ends at the split
// time even when part 2 is empty, so a split can trim a line's end.
QVariantMap split_result(const QString &text, const QString &translation, qint64 start_ms, qint64 end_ms,
                         qsizetype pos, qint64 offset);

}  // namespace subsplit
