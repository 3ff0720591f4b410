/*
 * Applies table edits and splits to subtitle rows, and builds the text laid over the video. Laying
 * cells compares the words first and drops the dubbing result through undub() only when they
 * differ. Splitting works on a copy of the list and returns it renumbered, leaving the caller's
 * list as it was.
 */
#include "utils/subtitle/videoviewrows.h"

#include "formats/srttime.h"
#include "utils/records/subtitlesplit.h"

namespace videoviewrows {

namespace split_keys = records::subtitle_split;

bool undub(srtrow::srt_row &entry)
{
    // A failed row needs dubbing as much as a dubbed one: its failure was about the old words.
    const bool had_result = entry.state || !entry.dub_error.value_or(QString()).isEmpty();
    entry.state = false;
    // The clip path is reset only on rows that carry the dubbing keys, and an absent dub_error
    // stays absent.
    if (entry.has_dub_keys)
        entry.successpath = QString();
    if (entry.dub_error)
        entry.dub_error = QString();
    return had_result;
}

bool lay_cells(srtrow::srt_row &entry, const Cells &c)
{
    bool undone = false;
    // The comparison must come before the fields are overwritten. An absent translation equals an
    // empty one, and a change of times alone keeps the dubbed clip.
    if (entry.text != c.text || entry.translation.value_or(QString()) != c.translation)
        undone = undub(entry);
    entry.start = c.start;
    entry.end = c.end;
    entry.text = c.text;
    entry.translation = c.translation;
    return undone;
}

namespace {

srtrow::srt_row half_of(const srtrow::srt_row &entry, const QVariantMap &part)
{
    // Starting from a copy keeps every field not set below, dub_error included.
    srtrow::srt_row half = entry;
    half.start = srttime::format_timestamp(double(split_keys::start_ms(part)));
    half.end = srttime::format_timestamp(double(split_keys::end_ms(part)));
    half.text = split_keys::text(part);
    half.translation = split_keys::translation(part);
    half.has_dub_keys = true;
    half.state = false;
    half.successpath = std::nullopt;
    half.voices = ojson::Value::object();
    return half;
}

}  // namespace

std::optional<QList<srtrow::srt_row>> split(const QList<srtrow::srt_row> &list, int row, const QVariantMap &part1,
                                    const QVariantMap &part2)
{
    if (row < 0 || row >= list.size())
        return std::nullopt;
    QList<srtrow::srt_row> out = list;
    const srtrow::srt_row entry = list[row];
    out[row] = half_of(entry, part1);
    // The first half is kept even when empty, so the list never shrinks.
    if (!split_keys::text(part2).isEmpty() || !split_keys::translation(part2).isEmpty())
        out.insert(row + 1, half_of(entry, part2));
    // The insertion shifts later entries: splitting row 2 of five gives six rows, and the old rows
    // 3 and 4 become 4 and 5.
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].row = int(i);
    return out;
}

cuemarkup::Cue overlay_cue(const QString &mode, const QString &text, const QString &translation)
{
    return cuemarkup::cue(cuemarkup::layout_of_text(mode), text, translation);
}

QString overlay_text(const QString &mode, const QString &text, const QString &translation)
{
    return overlay_cue(mode, text, translation).fields.join(u'\n');
}

}  // namespace videoviewrows
