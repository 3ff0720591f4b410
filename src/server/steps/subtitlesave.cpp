#include "server/steps/subtitlesave.h"

#include "formats/srtfile.h"
#include "json/orderedjsondump.h"
#include "utils/jsonmanager.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"

#include <QFileInfo>

namespace {

using subtitlefiles::ExportResult;

ExportResult failed(const QString &error, const QString &path)
{
    return {ExportResult::Status::WriteFailed, failurecause::or_message(error, path), subtitlefiles::export_failed_title};
}

// The row list as the draft's store lays it out (indent 4, UTF-8 kept, CR LF), written row by row:
// building the whole list as one JSON value first cost most of a save at a film's length.
QByteArray row_list_text(const QList<srtrow::srt_row> &rows)
{
    if (rows.isEmpty())
        return QByteArrayLiteral("[]");
    const ojson::DumpOptions layout{false, 4};
    QByteArray out;
    out.reserve(rows.size() * 256);
    const auto key = [&out](const char *name) {
        out += ",\r\n        \"";
        out += name;
        out += "\": ";
    };
    const auto text = [&out, &layout](const QString &value) { ojson::dump_string_into(out, value, layout); };
    out += '[';
    bool first = true;
    for (const srtrow::srt_row &row : rows) {
        out += first ? "\r\n    {\r\n        \"row\": " : ",\r\n    {\r\n        \"row\": ";
        first = false;
        out += QByteArray::number(row.row);
        if (row.start) {
            key("start");
            text(*row.start);
        }
        if (row.end) {
            key("end");
            text(*row.end);
        }
        key("text");
        text(row.text);
        if (row.translation) {
            key("translation");
            text(*row.translation);
        }
        if (row.has_dub_keys) {
            key("voices");
            // Strings escape their own line breaks, so every \n here is a layout line end.
            QByteArray voices;
            ojson::dump_into(voices, row.voices, layout, 2);
            out += voices.replace("\n", "\r\n");
            key("state");
            out += row.state ? "true" : "false";
            key("successpath");
            if (row.successpath)
                text(*row.successpath);
            else
                out += "null";
        }
        if (row.dub_error) {
            key("dub_error");
            text(*row.dub_error);
        }
        out += "\r\n    }";
    }
    out += "\r\n]";
    return out;
}

ExportResult write_subtitle_file(const SubtitleSave &save)
{
    if (save.rows.isEmpty()) {
        const srtfile::WriteResult written = srtfile::write_text_crlf(save.path, QString());
        return written.ok ? ExportResult{ExportResult::Status::Written, subtitlefiles::saved_to(save.path), QString()}
                          : failed(written.error, save.path);
    }
    return subtitlefiles::export_subtitle_file(save.rows, save.path, save.format, save.layout, save.final_line_break);
}

}  // namespace

namespace subtitlesave {

ExportResult write(const SubtitleSave &save)
{
    if (save.path.isEmpty() && save.list_path.isEmpty())
        return {};
    if (save.rows.isEmpty() && !save.write_empty)
        return {ExportResult::Status::NoRows, subtitlefiles::nothing_to_export, QString()};
    // The row list is what a draft opens with: it goes first, so a failed or cut subtitle file
    // after it leaves the draft with the edit, and the next write brings the file in line.
    // No folder is made for a subtitle file whose folder is gone (its draft was removed): the
    // save fails as the file's write does.
    if (!save.path.isEmpty() && !QFileInfo(QFileInfo(save.path).absolutePath()).isDir())
        return write_subtitle_file(save);
    if (!save.list_path.isEmpty()) {
        const JsonManager store(save.list_path);
        if (!store.ok())
            return failed(store.error(), save.list_path);
        QString error;
        if (!utool::save_file_atomically(save.list_path, row_list_text(save.rows), &error))
            return failed(error, save.list_path);
        if (save.path.isEmpty())
            return {ExportResult::Status::Written, subtitlefiles::saved_to(save.list_path), QString()};
    }
    return write_subtitle_file(save);
}

}  // namespace subtitlesave
