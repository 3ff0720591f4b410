// VideoView: the dubbing run: start checks, busy and idle views, the job's reports, one-row
// redo and listening, the finished track's player and the audio export.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/steps/dubaudioexport.h"
#include "component/steps/dubrunview.h"
#include "component/steps/dubstartcheck.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/dubtrackbar.h"
#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"
#include "utils/media/dubclips.h"
#include "utils/media/fileutil.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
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
    const std::optional<srt_row> single = std::exchange(get_tts_single, std::nullopt);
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

void VideoView::_tts_on_run_item_success(int row, const QString &successpath)
{
    dev_log(QStringLiteral("配音成功 %1 ").arg(row) + successpath);
    if (row < 0 || row >= srt_data_list.size())
        return;
    _DubSubTableWidget->selectRow(row);
    _DubSubTableWidget->update_column_status(true, row);
    srt_row &entry = srt_data_list[row];
    entry.state = true;
    entry.successpath = successpath;
    entry.dub_error = QString();
    entry.has_dub_keys = true;
    _save_list();
}

void VideoView::_tts_on_run_item_error(int row, const QString &error)
{
    dev_log(QStringLiteral("配音失败 %1 ").arg(row) + error);
    if (row < 0 || row >= srt_data_list.size())
        return;
    _DubSubTableWidget->selectRow(row);
    // A row that had a clip before shows it no longer has one, and why.
    _DubSubTableWidget->mark_failed(row, error);
    srt_row &entry = srt_data_list[row];
    entry.state = false;
    entry.successpath = QString();
    entry.dub_error = error;
    entry.has_dub_keys = true;
    _save_list();
}

void VideoView::_tts_on_success(const QString &final_output_path)
{
    _set_dub_stop_view();
    if (!utool::names_file(final_output_path)) {
        pageMessage(QStringLiteral("写入音频文件失败"), QStringLiteral("配音失败"));
        return;
    }
    dub_wav_path = final_output_path;
    emit videosBus.up_home_dbdata(vid, db_taskfields::status, 1);
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::dubbed_audio, dub_wav_path);
    _init_success_wav(true);
    dubclips::remove_unnamed(success_cut_dir, srt_data_list, dub_wav_path);
    Toast(QStringLiteral("配音已完成"));
}

void VideoView::_tts_on_error_message(const QString &err_msg)
{
    _set_dub_stop_view();
    dubclips::remove_unnamed(success_cut_dir, srt_data_list, dub_wav_path);
    pageMessage(err_msg, QStringLiteral("配音失败"));
}

void VideoView::_tts_on_stop()
{
    _set_dub_stop_view();
    // Every row the run reported is in the list by now; a clip no row names was replaced.
    dubclips::remove_unnamed(success_cut_dir, srt_data_list, dub_wav_path);
    Toast(QStringLiteral("配音已停止"));
}

void VideoView::on_tts_sinle_bus(int row)
{
    // Only a page with the dubbing step can dub a row.
    if (!dub_run)
        return;
    if (!dubrunview::may_dub_row(run_thread, row, srt_data_list.size()))
        return;
    const srt_row &entry = srt_data_list[row];
    const QString translation = entry.translation.value_or(QString());
    const QString shown = translation.isEmpty() ? entry.text : translation;
    if (!showMessage(QStringLiteral("为[") + shown + QStringLiteral("]生成单条配音吗？")))
        return;
    get_tts_single = entry;
    PrimaryPushButton_dub->click();
}

void VideoView::on_playfile(int row)
{
    if (row < 0 || row >= srt_data_list.size())
        return;
    const srt_row &entry = srt_data_list[row];
    const QString error = entry.dub_error.value_or(QString());
    if (!error.isEmpty()) {
        pageMessage(QStringLiteral("当前字幕配音失败，原因：\n") + error, QStringLiteral("配音失败"));
        return;
    }
    const QString clip = entry.successpath.value_or(QString());
    if (clip.isEmpty()) {
        InfoToast(QStringLiteral("请先完成配音"));
        return;
    }
    player_manager().play_sound(clip);
}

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
