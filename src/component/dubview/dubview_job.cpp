// DubView: the speech job: start checks, the hand-over to the worker, and its reports handed to
// the dubbing run's presenter.
#include "component/dubview/dubview.h"

#include "component/steps/dubrunpresenter.h"
#include "component/steps/dubrunview.h"
#include "component/steps/dubstartcheck.h"
#include "component/steps/dubtrackbar.h"
#include "config/devlog.h"
#include "utils/messages/message.h"

void DubView::_on_start_tts()
{
    // A pending single segment belongs to this click only: every way out forgets it.
    const std::optional<srtrow::srt_row> single = std::exchange(get_tts_single, std::nullopt);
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

DubRunInputs DubView::_run_inputs(const QList<srtrow::srt_row> &to_dub, bool merge) const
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
    dub_presenter->row_dubbed(row, successpath);
}

void DubView::_tts_on_run_item_error(int row, const QString &error) { dub_presenter->row_failed(row, error); }

void DubView::_tts_on_success(const QString &final_output_path) { dub_presenter->done(final_output_path); }

void DubView::_tts_on_error_message(const QString &err_msg) { dub_presenter->failed(err_msg); }

void DubView::_tts_on_stop() { dub_presenter->stopped(); }

void DubView::on_tts_sinle_bus(int row)
{
    if (!dub_presenter->confirm_row(run_thread, row, false))
        return;
    get_tts_single = srt_data_list[row];
    PrimaryPushButton_dub->click();
}

void DubView::on_playfile(int row) { dub_presenter->listen(row); }

void DubView::_play_dub_success_wav()
{
    dev_log(QStringLiteral("播放配音：") + dub_wav_path);
    dubtrackbar::toggle_track(audiobar, dub_wav_path);
}
