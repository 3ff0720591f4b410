/*
 * Sets up the video workbench for dubbing and chooses the rows a run will speak. The constructor
 * sets the languages, runs the setup steps and turns on dubbing mode. For a run, _http_tts_post
 * gets its rows from _rows_of_run, ends quietly if there are none because the user has already
 * been told, and otherwise fills the inputs from the panels and the record and starts the run.
 */
#include "views/videos/view/dubvideoview.h"

#include "component/panels/dubpanel.h"
#include "server/steps/transcribestep.h"
#include "server/engine/ttsthread.h"
#include "utils/records/info.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/label.h"


namespace {

const QString kRefusedTitle = QStringLiteral("配音失败");

// The table numbers its rows from 1; `position` counts from 0.
QString row_refusal(qsizetype position, const QString &what)
{
    return QStringLiteral("第") + QString::number(position + 1) + QStringLiteral("行字幕，没有") + what +
           QStringLiteral("，请先翻译内容或上传已翻译的字幕文件");
}

}  // namespace

DubVideoView::DubVideoView(QWidget *parent, const QVariantMap &item_) : VideoView(parent, item_)
{
    setObjectName(QStringLiteral("DubVideoView"));
    set_languages(dubbing_languages());
    trans_panel->BodyLabel_12->setToolTip(QStringLiteral("仅支持中英语种配音"));
    _init_start();
    _init_dub();
    _init_yinhuaduiqi();
    is_dub = true;
    // The workbench's empty-view, busy and stop texts are this page's; only the task word differs.
    transcription_panel()->step().run_title = QStringLiteral("转写字幕");
}

std::optional<QList<srtrow::srt_row>> DubVideoView::_rows_of_run(const std::optional<srtrow::srt_row> &single) const
{
    const QList<srtrow::srt_row> &list = rows();
    QList<srtrow::srt_row> rows;
    if (single) {
        // A single row takes precedence over the skip choice, so it is spoken again even if it
        // already has a clip.
        rows << *single;
    } else if (!dub_panel()->skips_dubbed()) {
        rows = list;
    } else {
        const bool speaks_source = dub_panel()->speaks_source();
        // Text is checked before the clip, so one row without its text refuses the whole run, even
        // if that row is already dubbed. An empty translation at position 2 is reported as row 3.
        for (qsizetype position = 0; position < list.size(); ++position) {
            const srtrow::srt_row &row = list.at(position);
            // A missing translation matters only when the translation is spoken; the source text
            // checked below is required in both cases.
            if (!speaks_source && row.translation.value_or(QString()).isEmpty()) {
                InfoToast(row_refusal(position, QStringLiteral("译文字幕")), kRefusedTitle);
                return std::nullopt;
            }
            if (row.text.isEmpty()) {
                InfoToast(row_refusal(position, QStringLiteral("原文字幕")), kRefusedTitle);
                return std::nullopt;
            }
            if (!utool::names_file(row.successpath.value_or(QString())))
                rows << row;
        }
    }
    // Reached with an empty table, or when skipping leaves nothing because each row has its clip
    // on disk.
    if (rows.isEmpty()) {
        InfoToast(QStringLiteral("没有需要待配音的字幕内容"));
        return std::nullopt;
    }
    return rows;
}

void DubVideoView::_http_tts_post()
{
    DubPanel &dub = *dub_panel();
    const std::optional<QList<srtrow::srt_row>> rows = _rows_of_run(dub.get_tts_single());
    if (!rows)
        return;
    // These inputs are completed field by field and then moved into the run, so each must be set
    // before start() and none read after it.
    DubRunInputs inputs = dub._run_inputs(*rows, true);
    inputs.video_path = records::info::file_path(record());
    inputs.payload = {{QStringLiteral("select_backend"), transcription_panel()->device()}};
    inputs.prames = {{QStringLiteral("audio_sep"), dub.separates_voice()}};
    inputs.dub_source = dub.speaks_source();
    dub.dub_run()->start(std::move(inputs));
}
