/*
 * Dubs the rows of a subtitle file. Loading picks a source file and fills the row list; a run then
 * filters that list, or takes the panel's single row, and hands copies to the panel's dub run. The
 * check before a run and the run itself use the same filter, so they agree on what is left to do.
 */
#include "views/dubs/view/srt_to_dub.h"

#include "component/panels/dubpanel.h"
#include "server/engine/ttsthread.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"

#include "kit/checkbox.h"

#include <QFileInfo>

SrtDubView::SrtDubView(QWidget *parent, const QVariantMap &item) : DubView(parent, item)
{
    setObjectName(QStringLiteral("SrtDubView"));
    init_tables();
}

bool SrtDubView::add_iteminfo(const QVariantMap &item_)
{
    if (!DubView::add_iteminfo(item_))
        return false;
    QString subtitle_file = records::info::file_path(item);
    // A moved or deleted original still leaves the draft its own copy and its stored rows.
    if (!QFileInfo(subtitle_file).isFile() && QFileInfo(flow_srt_path).isFile())
        subtitle_file = flow_srt_path;
    // Refuses only when both sources are gone: with stored rows present, loading goes on even
    // though subtitle_file names no file.
    if (!QFileInfo(subtitle_file).isFile() && !jsonmanager->file_exists()) {
        pageMessage(QStringLiteral("字幕文件不存在，请检查是否已删除。"));
        return false;
    }
    return _load_segments(subtitle_file);
}

QList<srtrow::srt_row> SrtDubView::_rows_to_dub(const std::optional<srtrow::srt_row> &single) const
{
    if (single)
        return {*single};
    if (!dub_panel()->skips_dubbed())
        return srt_data_list;
    QList<srtrow::srt_row> rows;
    for (const srtrow::srt_row &row : srt_data_list) {
        // A recorded path alone does not count as dubbed: a row whose clip was deleted from disk
        // is sent again.
        const QString clip = row.successpath.value_or(QString());
        if (clip.isEmpty() || !QFileInfo(clip).isFile())
            rows << row;
    }
    return rows;
}

bool SrtDubView::_check_rows_to_dub()
{
    if (!_rows_to_dub(dub_panel()->get_tts_single()).isEmpty())
        return true;
    Toast(QStringLiteral("所有配音都已全部完成"));
    return false;
}

void SrtDubView::_http_tts_post()
{
    QList<srtrow::srt_row> rows = _rows_to_dub(dub_panel()->get_tts_single());
    if (rows.isEmpty())
        return;
    // The worker speaks the translation; these rows are dubbed from their own text.
    save_step->let_go_of_rows();
    // rows holds copies, so the text is written to the copy and to the list. row.row serves as the
    // list index: with 5 rows, 0 to 4 are written back, while -1 or 5 changes only the copy.
    for (srtrow::srt_row &row : rows) {
        row.translation = row.text;
        if (row.row >= 0 && row.row < srt_data_list.size())
            srt_data_list[row.row].translation = row.text;
    }
    DubRunInputs inputs = dub_panel()->_run_inputs(rows, true);
    inputs.prames = {{QStringLiteral("audio_sep"), dub_panel()->separates_voice()}};
    dub_panel()->dub_run()->start(std::move(inputs));
}
