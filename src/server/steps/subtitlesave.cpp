#include "server/steps/subtitlesave.h"

#include "utils/jsonmanager.h"
#include "utils/media/failurecause.h"
#include "utils/orderedjson.h"
#include "utils/subtitle/srtfile.h"

namespace {

using subtitlefiles::ExportResult;

ExportResult failed(const QString &error, const QString &path)
{
    return {ExportResult::Status::WriteFailed, failurecause::or_message(error, path), subtitlefiles::export_failed_title};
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
    ExportResult result{ExportResult::Status::Written, subtitlefiles::saved_to(save.path), QString()};
    if (!save.path.isEmpty()) {
        result = write_subtitle_file(save);
        if (!result.ok())
            return result;
    }
    if (!save.list_path.isEmpty()) {
        ojson::Value list = ojson::Value::array();
        for (const srt_row &row : save.rows)
            list.append(row.toJson());
        const JsonManager store(save.list_path);
        QString error;
        if (!store.ok())
            return failed(store.error(), save.list_path);
        if (!store.add_all_json(list, &error))
            return failed(error, save.list_path);
        if (save.path.isEmpty())
            result.message = subtitlefiles::saved_to(save.list_path);
    }
    return result;
}

}  // namespace subtitlesave
