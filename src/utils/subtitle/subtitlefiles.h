#pragma once

#include "formats/srtfile.h"
#include "formats/srtrow.h"

#include <QList>
#include <QString>

// Loading a subtitle file into an editor's rows and exporting rows to a file, with the texts
// the editors show. The procedures show nothing: each returns the message for the page to show
// with the message helpers.
namespace subtitlefiles {

inline const QString notice_title = QStringLiteral("提示");
inline const QString file_missing = QStringLiteral("字幕文件不存在 请检查是否已删除");
inline const QString read_failed = QStringLiteral("读取字幕文件失败，请检查文件是否异常。");
inline const QString unknown_encoding = QStringLiteral("无法识别字幕文件的编码，请将文件另存为 UTF-8 编码后重试。");
inline const QString unsupported_format = QStringLiteral("不支持的字幕文件格式");
inline const QString parse_failed = QStringLiteral("解析字幕文件失败，请检查是否格式不正确。");
inline const QString parse_failed_title = QStringLiteral("字幕解析失败");
inline const QString nothing_to_export = QStringLiteral("没有可导出的字幕内容");
inline const QString export_failed_title = QStringLiteral("导出失败");
inline const QString autosaved = QStringLiteral("更新已保存");
inline const QString autosave_failed_title = QStringLiteral("自动保存失败");
// A draft's own file that could not be written: a save, not an export.
inline const QString save_failed_title = QStringLiteral("保存失败");
inline const QString export_dialog_title = QStringLiteral("导出字幕文件");
inline const QString upload_dialog_title = QStringLiteral("选择字幕文件");
// Nothing after the closing parenthesis, or a file chooser lists no file (see filefilters.h).
inline const QString upload_filter = QStringLiteral("字幕文件 (*.srt *.vtt)");

// "共加载 <count> 条字幕"; with blocks left out, also how many, the line of the first and what is
// wrong there; with bytes that did not read as UTF-8, how many were replaced; with text that is no
// UTF-8, the encoding it was read in.
QString loaded_count(qsizetype count, const srtfile::ReadNotes &notes = {});
// Why a file gave no cue: what is wrong at the line that should have been a time line
// (`first_dropped`, from 1), or, with none, that the file holds no cue at all.
QString no_cue_message(qsizetype first_dropped, srtparser::Fault fault = srtparser::Fault::NoTimeLine);
// "文件已保存至:", a line break and the path.
QString saved_to(const QString &path);
// The save dialog's one filter: "SRT Files (*.srt)" for "srt".
QString export_filter(const QString &format);

// How a cue becomes a row's text.
enum class CueText {
    // Subtitle table: by language, every line kept (cuerows::cues_to_rows_by_language: in a
    // bilingual file the translation comes first, told from the source by script where it can be).
    FirstLines,
    // Video workbench: the same reading as FirstLines.
    ByLanguagePerCue,
    // Subtitle table's working copy without its row list: translation above the source, not
    // decided by language (an untranslated row written as its source alone must not turn the
    // file monolingual).
    TranslationAbove,
    // Transcription view and dubbing editor: the whole cue text, no translation key.
    Whole,
};

struct LoadOptions {
    CueText cue_text = CueText::FirstLines;
    // srt or vtt by the name's extension, WebVTT converted; false reads any file as SRT text
    // (transcription view, whose upload copy is always named .srt).
    bool by_extension = true;
    // Rows carry the dubbing keys: voices {}, state false, successpath "" (dubbing editor,
    // video workbench).
    bool dub_keys = false;
    // WebVTT text is converted also under an .srt name (video workbench's upload copy).
    bool sniff_webvtt = false;
    // The translation's language code (language table), empty when not known: in a bilingual
    // file read by language, the lines in its script are the translation, above or below.
    QString target_language{};
};

struct LoadResult {
    enum class Status {
        Ok,
        ReadFailed,         // missing, unreadable, undecodable or empty: a notice (its own
                            // message, unknown_encoding, when the encoding cannot be told)
        UnsupportedFormat,  // not srt or vtt: a toast (Toast or ErrorToast, as the editor shows it)
        ParseFailed,        // no cue with text: a notice titled "字幕解析失败"
    };
    Status status = Status::ReadFailed;
    QList<srtrow::srt_row> rows;  // numbered from 0 in file order; empty unless Ok
    QString message;      // what the page shows; empty when Ok
    QString title;        // the notice's title (ReadFailed, ParseFailed)
    srtfile::ReadNotes notes;  // what the read left out, replaced or told (Ok)
    bool ok() const { return status == Status::Ok; }
    // loaded_count of the rows and the read's notes.
    QString loaded_notice() const { return loaded_count(rows.size(), notes); }
};

// Reads the file whole (see subtitleencoding::decode_subtitle_text) and turns its cues into rows. Blocks
// that are no valid cue are skipped, so a file without one loads as zero rows.
LoadResult load_subtitle_file(const QString &path, const LoadOptions &options = {});

struct ExportResult {
    enum class Status {
        Written,      // message: saved_to(path), shown unless the save is silent
        NoTarget,     // empty path: nothing written, nothing to show
        NoRows,       // message: nothing_to_export, shown also by a silent save
        WriteFailed,  // message: the error, under export_failed_title, unless silent
    };
    Status status = Status::NoTarget;
    QString message;
    QString title;
    bool ok() const { return status == Status::Written; }
};

// Writes the rows whole as "srt", "vtt" or "txt" (UTF-8 without byte-order mark, CR LF), the
// cue text in `layout` ("译文在上", "原文在上", "仅译文", "仅原文"; empty writes the source text).
// Without `final_line_break` the file ends with the last cue's text (video workbench).
ExportResult export_subtitle_file(const QList<srtrow::srt_row> &rows, const QString &path, const QString &format,
                                  const QString &layout = QString(), bool final_line_break = true);

}  // namespace subtitlefiles
