/*
 * Predicts an export's length by running its planning steps without starting ffmpeg. A silence-cut
 * video is measured from the pieces of clip_timeline_of; a dubbed one sends its rows through
 * process_dub_row and append_dub_tail and reads the final timeline offset.
 */
#include "server/export/exportlength.h"

#include "server/export/clipplan.h"
#include "server/export/dubtimeline.h"
#include "server/export/exportfailure.h"
#include "server/export/videoexportworker.h"
#include "utils/records/videoinfo.h"

#include <QFileInfo>

namespace videoexport {

namespace {

std::optional<double> dubbed_length(const QVariantMap &videoinfo, double source_length)
{
    const QList<srtrow::srt_row> rows = records::videoinfo::srt_data_list(videoinfo);
    DubRowContext context;
    context.source_length = source_length;
    context.duiqi_typename = records::videoinfo::yinhuaduiqi_name(videoinfo);
    context.wave_duration = &VideoExportWorker::get_wave_duration;
    context.file_exists = [](const QString &path) { return QFileInfo(path).isFile(); };
    DubTimelineState state;
    // The batch only satisfies process_dub_row; its filter lines are dropped on return.
    DubBatch batch;
    for (int position = 0; position < rows.size(); ++position) {
        context.position = position;
        context.next_start = next_row_start(rows, position);
        if (process_dub_row(rows[position], context, state, batch).kind == DubRowResult::Failed)
            return std::nullopt;
    }
    append_dub_tail(source_length, state, batch);
    // The tail alone does not count as a clip, so a video where no row gave a segment has no
    // planned length, although the offset is above 0.
    if (state.valid_clips_count == 0)
        return std::nullopt;
    return state.current_timeline_offset;
}

}  // namespace

std::optional<double> planned_export_length(const QVariantMap &videoinfo, double source_length)
{
    // Written as a negation so that NaN is turned away along with zero and negative lengths.
    if (!(source_length > 0))
        return std::nullopt;
    try {
        if (records::videoinfo::is_clip(videoinfo))
            return clip_length(clip_timeline_of(videoinfo, source_length).pieces);
        if (records::videoinfo::is_dub(videoinfo))
            return dubbed_length(videoinfo, source_length);
    } catch (const ExportFailure &) {
        // The export itself reports what is missing.
    }
    return std::nullopt;
}

}  // namespace videoexport
