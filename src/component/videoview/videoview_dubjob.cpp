// VideoView: the dubbing run: start checks, busy and idle views, the job's reports handed to the
// dubbing run's presenter, the finished track's player and the audio export.
#include "component/videoview/videoview.h"

#include "component/steps/dubaudioexport.h"
#include "component/steps/dubrunview.h"
#include "component/steps/dubstartcheck.h"
#include "component/steps/dubtrackbar.h"
#include "bus/videosbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/fileutil.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/emojson.h"
#include "utils/records/info.h"
#include "widgets/ttsconfigbox.h"

#include "kit/dropdownbutton.h"
#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"

#include <QFileInfo>


void VideoView::_on_start_tts()
{
    // A pending one-row run belongs to this click only: every way out forgets it.
    const std::optional<srtrow::srt_row> single = std::exchange(get_tts_single, std::nullopt);
    if (appglobal.gpusize < 4) {
        pageMessage(QStringLiteral("当前设备的GPU[") + QString::number(appglobal.gpusize) +
                    QStringLiteral("GB] 小于最小支持[4GB] 无法使用配音服务"));
        return;
    }
    // The clone mode speaks the video's own sound: no reference is uploaded for it here.
    if (!dubstartcheck::passes(_tts_type, clone_wav_path, emo_json, false, *DropDownPushButton_dub_2,
                               *DropDownPushButton_dub_3))
        return;
    dubrunview::start_run(get_tts_single, single, dub_wav_path, *dub_run, [this] { _init_success_wav(false); },
                          [this] { _http_tts_post(); });
}

void VideoView::_stop_tts_http()
{
    dubrunview::ask_stop(*PushButton_dub_5, *dub_run, [this] { _tts_on_stop(); });
}

void VideoView::_set_dub_start_view()
{
    _set_start_view();
    dubrunview::show_busy(dubrunview::panel_of<Ui_VideoViewForm>(*this));
}

void VideoView::_set_dub_stop_view()
{
    _set_stop_view();
    dubrunview::show_idle(dubrunview::panel_of<Ui_VideoViewForm>(*this));
    // A run that ends without a new track leaves the earlier one in place: the bar shows it again.
    _init_success_wav(utool::names_file(dub_wav_path));
}

void VideoView::_tts_on_run_progress(int porgess)
{
    dubrunview::show_progress(dubrunview::panel_of<Ui_VideoViewForm>(*this), porgess);
}

void VideoView::_tts_on_run_ing_message(const QString &msg) { runload_text_dub->setText(msg); }

DubRunPresenter &VideoView::_dub_view()
{
    if (dub_presenter)
        return *dub_presenter;
    dub_presenter = std::make_unique<DubRunPresenter>(DubRunPresenter::Page{
        .rows = srt_data_list,
        .track = dub_wav_path,
        .clip_dir = success_cut_dir,
        .table = [this] { return _DubSubTableWidget; },
        .save = [this] { _save_list(); },
        .idle = [this] { _set_dub_stop_view(); },
        .show_track = [this](bool shown) { _init_success_wav(shown); },
        .record_track =
            [this] {
                if (!dub_wav_path.isEmpty())
                    emit videosBus.up_home_dbdata(vid, db_taskfields::status, 1);
                emit videosBus.up_home_dbdata(vid, db_taskfields::videos::dubbed_audio, dub_wav_path);
                item.insert(db_taskfields::videos::dubbed_audio, dub_wav_path);
            },
        .draft_dir = records::info::draftdir(item),
        .named_files =
            [this] {
                return DubRunPresenter::named_text(item, {clone_wav_path, records::emo_json::audio(emo_json),
                                                          audio_up_path.value_or(QString()), audio_sep_back,
                                                          audio_sep_voice});
            },
        .rows_carry_error = true,
    });
    return *dub_presenter;
}

void VideoView::_tts_on_run_item_success(int row, const QString &successpath)
{
    _dub_view().row_dubbed(row, successpath);
}

void VideoView::_tts_on_run_item_error(int row, const QString &error) { _dub_view().row_failed(row, error); }

void VideoView::_tts_on_success(const QString &final_output_path) { _dub_view().done(final_output_path); }

void VideoView::_tts_on_error_message(const QString &err_msg) { _dub_view().failed(err_msg); }

void VideoView::_tts_on_stop() { _dub_view().stopped(); }

void VideoView::on_tts_sinle_bus(int row)
{
    // Only a page with the dubbing step can dub a row.
    if (!dub_run || !_dub_view().confirm_row(run_thread, row, true))
        return;
    get_tts_single = srt_data_list[row];
    PrimaryPushButton_dub->click();
}

void VideoView::on_playfile(int row) { _dub_view().listen(row); }

void VideoView::_init_audiobar(SimpleMediaPlayBar *bar, kit::BodyLabel *palyBodyLabel)
{
    audiobar = bar;
    _palyBodyLabel = palyBodyLabel;
}

void VideoView::_init_success_wav(bool state)
{
    dubtrackbar::show_track(audiobar, _palyBodyLabel, state ? dub_wav_path : QString());
}

void VideoView::_play_dub_success_wav()
{
    dubtrackbar::toggle_track(audiobar, dub_wav_path);
}

void VideoView::_on_open_ttsconfig()
{
    TTSconfigBox box;
    dialogRunner().exec(box);
    dev_log(QStringLiteral("高级参数配置已关闭"));
}

void VideoView::_save_audio_file(const QString &ext)
{
    dubaudioexport::save_audio_file(this, dub_wav_path, srt_data_list, records::info::file_name(item), ext,
                                    QStringLiteral("video_save_audio_file"));
}
