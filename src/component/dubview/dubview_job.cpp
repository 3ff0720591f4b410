// DubView: the speech job: start checks, the hand-over to the worker, its reports and listening.
#include "component/dubview/dubview.h"

#include "bus/dubsbus.h"
#include "component/steps/dubrunview.h"
#include "component/steps/dubstartcheck.h"
#include "component/steps/dubtrackbar.h"
#include "component/tables/dubsubtablewidget.h"
#include "server/steps/subtitlesavestep.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"
#include "utils/media/dubclips.h"
#include "utils/media/fileutil.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"

#include "kit/mediaplayerbase.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>


void DubView::_on_start_tts()
{
    // A pending single segment belongs to this click only: every way out forgets it.
    const std::optional<srt_row> single = std::exchange(get_tts_single, std::nullopt);
    if (!_start_check_result(item))
        return;
    if (!dubstartcheck::passes(_tts_type, clone_wav_path, emo_json, true, *DropDownPushButton_dub_2,
                               *DropDownPushButton_dub_3))
        return;
    get_tts_single = single;
    const bool has_work = _check_rows_to_dub();
    get_tts_single.reset();
    if (!has_work)
        return;
    dubrunview::start_run(get_tts_single, single, dub_wav_path, *dub_run, [this] { _init_success_wav(false); },
                          [this] { _http_tts_post(); });
}

void DubView::_http_tts_post() {}

bool DubView::_check_rows_to_dub() { return true; }

DubRunInputs DubView::_run_inputs(const QList<srt_row> &to_dub, bool merge) const
{
    return DubRunInputs::of(select_voice, _tts_type, emo_json, success_cut_dir, srt_data_list, to_dub, merge);
}

void DubView::_set_dub_start_view()
{
    run_thread = true;
    dubrunview::show_busy(dubrunview::panel_of<Ui_DubViewForm>(*this));
    _lock_row_edits(true);
}

void DubView::_set_dub_stop_view()
{
    run_thread = false;
    dubrunview::show_idle(dubrunview::panel_of<Ui_DubViewForm>(*this));
    _lock_row_edits(false);
}

void DubView::_stop_tts_http()
{
    dubrunview::ask_stop(*PushButton_dub_5, *dub_run, [this] { _tts_on_stop(); });
}

void DubView::_tts_on_run_progress(int porgess)
{
    dubrunview::show_progress(dubrunview::panel_of<Ui_DubViewForm>(*this), porgess);
}

void DubView::_tts_on_run_ing_message(const QString &msg) { runload_text_dub->setText(msg); }

void DubView::_tts_on_run_item_success(int row, const QString &successpath)
{
    dev_log(QStringLiteral("配音成功：第 %1 / %2 条 %3").arg(row).arg(srt_data_list.size()).arg(successpath));
    if (row < 0 || row >= srt_data_list.size()) {
        dev_log(QStringLiteral("配音结果的行号不在列表中：%1").arg(row));
        return;
    }
    if (_DubSubTableWidget) {
        _DubSubTableWidget->selectRow(row);
        _DubSubTableWidget->update_column_status(true, row);
    }
    srt_row &segment = srt_data_list[row];
    segment.has_dub_keys = true;
    segment.state = true;
    segment.successpath = successpath;
    if (segment.dub_error)
        segment.dub_error = QString();
    save_step->request();
}

void DubView::_tts_on_run_item_error(int row, const QString &error)
{
    dev_log(QStringLiteral("配音失败：第 %1 条 %2").arg(row).arg(error));
    if (row < 0 || row >= srt_data_list.size())
        return;
    if (_DubSubTableWidget) {
        _DubSubTableWidget->selectRow(row);
        _DubSubTableWidget->mark_failed(row, error);
    }
    srt_row &segment = srt_data_list[row];
    segment.has_dub_keys = true;
    segment.state = false;
    segment.successpath = QString();
    segment.dub_error = error;
    save_step->request();
}

void DubView::_tts_on_success(const QString &final_output_path)
{
    _set_dub_stop_view();
    if (!utool::names_file(final_output_path)) {
        pageMessage(QStringLiteral("写入音频文件失败"), QStringLiteral("配音失败"));
        if (utool::names_file(dub_wav_path))
            _init_success_wav(true);
        return;
    }
    const QString earlier = dub_wav_path;
    dub_wav_path = final_output_path;
    dev_log(QStringLiteral("配音完成：") + dub_wav_path);
    emit dubsBus.up_home_dbdata(vid, db_taskfields::status, 1);
    emit dubsBus.up_home_dbdata(vid, db_taskfields::dubs::dubbed_audio, dub_wav_path);
    _init_success_wav(true);
    // The track the new one replaces goes now, and only when the draft owns it.
    if (!earlier.isEmpty() && QFileInfo(earlier).canonicalFilePath() != QFileInfo(dub_wav_path).canonicalFilePath())
        safe_delete_file(earlier);
    _drop_unnamed_clips();
    Toast(QStringLiteral("配音已完成"));
}

void DubView::_drop_unnamed_clips()
{
    // Every row the run reported is in the list by now; a clip no row names was replaced.
    dubclips::remove_unnamed(success_cut_dir, srt_data_list, dub_wav_path);
}

void DubView::_tts_on_error_message(const QString &err_msg)
{
    dev_log(QStringLiteral("[TTS 错误/中断]: ") + err_msg);
    _set_dub_stop_view();
    if (utool::names_file(dub_wav_path))
        _init_success_wav(true);
    _drop_unnamed_clips();
    pageMessage(err_msg, QStringLiteral("配音失败"));
}

void DubView::_tts_on_stop()
{
    _set_dub_stop_view();
    if (utool::names_file(dub_wav_path))
        _init_success_wav(true);
    _drop_unnamed_clips();
    Toast(QStringLiteral("配音已停止"));
}

void DubView::on_tts_sinle_bus(int row)
{
    if (!dubrunview::may_dub_row(run_thread, row, srt_data_list.size()))
        return;
    const srt_row &segment = srt_data_list[row];
    if (!showMessage(QStringLiteral("为[") + segment.text + QStringLiteral("]生成单条配音吗？")))
        return;
    dev_log(QStringLiteral("单条配音：第 %1 行").arg(row));
    get_tts_single = segment;
    PrimaryPushButton_dub->click();
}

void DubView::on_playfile(int row)
{
    if (row < 0 || row >= srt_data_list.size())
        return;
    const srt_row &segment = srt_data_list[row];
    if (const QString error = segment.dub_error.value_or(QString()); !error.isEmpty()) {
        pageMessage(QStringLiteral("当前字幕配音失败，原因：\n") + error, QStringLiteral("配音失败"));
        return;
    }
    const QString path = segment.successpath.value_or(QString());
    if (path.isEmpty()) {
        InfoToast(QStringLiteral("请先完成配音"));
        return;
    }
    dev_log(QStringLiteral("试听：") + path);
    player_manager().play_sound(path);
}

void DubView::_play_dub_success_wav()
{
    dev_log(QStringLiteral("播放配音：") + dub_wav_path);
    dubtrackbar::toggle_track(audiobar, dub_wav_path);
}
