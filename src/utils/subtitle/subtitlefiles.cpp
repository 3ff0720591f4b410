/*
 * Loads subtitle files into table rows, exports rows to disk, and words the messages shown for
 * both. Loading goes from srtfile's reader through a check that some cue has text to one of the
 * cuerows conversions, then optionally adds the dubbing fields. Exporting builds the complete
 * output in memory and passes it to srtfile for writing. Failures come back as a status with a
 * message, and the parser's notes on dropped cues and replaced bytes travel with a successful
 * load, so that loaded_count can report them.
 */
#include "utils/subtitle/subtitlefiles.h"

#include "formats/cuerows.h"
#include "formats/srtexport.h"
#include "utils/media/failurecause.h"

#include <algorithm>

namespace subtitlefiles {

namespace {

QString fault_text(srtparser::Fault fault)
{
    switch (fault) {
    case srtparser::Fault::NoTimeLine:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // listed ones.
        break;
    case srtparser::Fault::NoArrow:
        return QStringLiteral("时间行缺少箭头“-->”");
    case srtparser::Fault::StartUnreadable:
        return QStringLiteral("开始时间无法识别");
    case srtparser::Fault::EndUnreadable:
        return QStringLiteral("结束时间无法识别");
    case srtparser::Fault::EndsFirst:
        return QStringLiteral("结束时间早于开始时间");
    }
    return QStringLiteral("应为时间行");
}

}  // namespace

QString loaded_count(qsizetype count, const srtfile::ReadNotes &notes)
{
    QString text = QStringLiteral("共加载 ") + QString::number(count) + QStringLiteral(" 条字幕");
    // Each note is formatted on its own before it is appended, so a percent sign in the encoding
    // name cannot be taken for a placeholder of a later arg call.
    if (!notes.encoding.isEmpty())
        text += QStringLiteral("，按 %1 编码读取").arg(notes.encoding);
    if (notes.dropped > 0)
        text += QStringLiteral("，%1 段未加载（第 %2 行起，%3）").arg(notes.dropped).arg(notes.first_dropped).arg(fault_text(notes.first_fault));
    if (notes.replaced > 0)
        text += QStringLiteral("，%1 个无法识别的字节已替换为 \uFFFD").arg(notes.replaced);
    return text;
}

QString no_cue_message(qsizetype first_dropped, srtparser::Fault fault)
{
    // Zero means that no faulty line is known, so the message names none.
    if (first_dropped <= 0)
        return QStringLiteral("解析字幕文件失败：文件中没有字幕。");
    // Has its own wording because fault_text would mention the time line a second time next to the
    // example in the general message.
    if (fault == srtparser::Fault::NoTimeLine)
        return QStringLiteral("解析字幕文件失败：第 %1 行应为时间行（如 00:00:01,000 --> 00:00:02,000）。").arg(first_dropped);
    return QStringLiteral("解析字幕文件失败：第 %1 行%2（时间行如 00:00:01,000 --> 00:00:02,000）。").arg(first_dropped).arg(fault_text(fault));
}

QString saved_to(const QString &path)
{
    return QStringLiteral("文件已保存至:\n") + path;
}

// Gives the form Qt's file dialogs expect: "srt" becomes "SRT Files (*.srt)".
QString export_filter(const QString &format)
{
    return format.toUpper() + QStringLiteral(" Files (*.") + format + u')';
}

namespace {

LoadResult failure(LoadResult::Status status, const QString &message, const QString &title = notice_title)
{
    LoadResult result;
    result.status = status;
    result.message = message;
    result.title = title;
    return result;
}

// Overwrites the dubbing fields of every row, so it belongs on freshly built rows; run on rows
// already in use, it would discard their voices, state and path.
void add_dub_keys(QList<srtrow::srt_row> &rows)
{
    for (srtrow::srt_row &r : rows) {
        r.has_dub_keys = true;
        r.voices = ojson::Value::object();
        r.state = false;
        r.successpath = QString();
    }
}

}  // namespace

LoadResult load_subtitle_file(const QString &path, const LoadOptions &options)
{
    const srtfile::ReadResult read = srtfile::read_cues(path, options.by_extension, options.sniff_webvtt);
    switch (read.status) {
    case srtfile::ReadResult::Status::ReadFailed:
        return failure(LoadResult::Status::ReadFailed, read_failed);
    // Shares the ReadFailed status with an unreadable file; callers can tell the two apart by the
    // message alone.
    case srtfile::ReadResult::Status::UnknownEncoding:
        return failure(LoadResult::Status::ReadFailed, unknown_encoding);
    case srtfile::ReadResult::Status::UnsupportedFormat:
        return failure(LoadResult::Status::UnsupportedFormat, unsupported_format, QString());
    case srtfile::ReadResult::Status::Refused:
        return failure(LoadResult::Status::ReadFailed, read.refusal);
    case srtfile::ReadResult::Status::Ok:
        break;
    }
    // Cues without any text are no subtitles: such a file is refused as one without cues, naming
    // the line that should have been a time line where there is one.
    const bool any_text = std::any_of(read.cues.cbegin(), read.cues.cend(),
                                      [](const srtparser::SrtCue &cue) { return !cue.content.trimmed().isEmpty(); });
    // An empty cue list also lands here, as any_of is false for it. When cues exist but all are
    // blank, 0 is passed on purpose: the complaint is then the missing text, not a time line, even
    // if other cues were dropped.
    if (!any_text)
        return failure(LoadResult::Status::ParseFailed,
                       read.cues.isEmpty() ? no_cue_message(read.notes.first_dropped, read.notes.first_fault) : no_cue_message(0),
                       parse_failed_title);
    LoadResult result;
    // The target language counts in the first two cases only; the other two split by position or
    // not at all.
    switch (options.cue_text) {
    case CueText::FirstLines:
        result.rows = cuerows::cues_to_rows_by_language(read.cues, options.target_language);
        break;
    case CueText::ByLanguagePerCue:
        result.rows = cuerows::cues_to_rows_by_language_per_cue(read.cues, options.target_language);
        break;
    case CueText::TranslationAbove:
        result.rows = cuerows::cues_to_rows_translation_above(read.cues);
        break;
    case CueText::Whole:
        result.rows = cuerows::cues_to_rows_whole_text(read.cues);
        break;
    }
    // Must follow the switch, which assigns the row list as a whole.
    if (options.dub_keys)
        add_dub_keys(result.rows);
    result.notes = read.notes;
    result.status = LoadResult::Status::Ok;
    return result;
}

ExportResult export_subtitle_file(const QList<srtrow::srt_row> &rows, const QString &path, const QString &format,
                                  const QString &layout, bool final_line_break)
{
    ExportResult result;
    // Checked before the rows, so an empty path returns the default result with no message, even
    // when there is nothing to export.
    if (path.isEmpty())
        return result;
    if (rows.isEmpty()) {
        result.status = ExportResult::Status::NoRows;
        result.message = nothing_to_export;
        return result;
    }
    // write_bytes stores the bytes unchanged, so encoding and line ends have to be settled by
    // build_crlf_utf8 beforehand.
    const srtfile::WriteResult written =
        srtfile::write_bytes(path, srtexport::build_crlf_utf8(rows, format, layout, final_line_break));
    if (!written.ok) {
        result.status = ExportResult::Status::WriteFailed;
        result.message = failurecause::or_message(written.error, path);
        result.title = export_failed_title;
        return result;
    }
    result.status = ExportResult::Status::Written;
    result.message = saved_to(path);
    return result;
}

}  // namespace subtitlefiles
