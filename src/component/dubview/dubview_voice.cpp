// DubView: the dubbing mode, the fixed and per-segment voices and the clone reference.
#include "component/dubview/dubview.h"

#include "component/steps/dubvoice.h"
#include "component/tables/dubsubtablewidget.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "config/appglobal.h"
#include "config/gui/myfluenticon.h"
#include "server/steps/referenceupload.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/retryremove.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/ttstype.h"
#include "widgets/ttsconfigbox.h"

#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tts = records::tts_type;

// Copies the picked file into the draft folder under the given name and returns the path of the
// copy. A failure is logged with the source path and shown as a toast; _on_up_clone_path then
// decides by whether the returned path is empty.
QString DubView::_upload_reference(const QString &from, const QString &name)
{
    const referenceupload::Result copy = referenceupload::copy_into_draft(from, draftdir, name);
    if (!copy.ok()) {
        dev_log(copy.error + QStringLiteral(": ") + from);
        ErrorToast(copy.error);
    }
    return copy.path;
}

// One button serves two states: `uploaded` picks its caption and icon, and the widgets in
// `with_upload` are visible just while a reference is there to hear or clear.
void DubView::_show_reference(kit::PushButton &upload, bool uploaded, const QString &uploaded_text,
                              const QString &upload_text, const QList<QWidget *> &with_upload)
{
    upload.setText(uploaded ? uploaded_text : upload_text);
    if (uploaded)
        upload.setIcon(kit::FluentIcon::HEADPHONE.colored(QColor(appglobal.color), QColor(appglobal.color)));
    else
        upload.setIcon(kit::FluentIcon::UP);
    for (QWidget *widget : with_upload)
        widget->setVisible(uploaded);
}

void DubView::_select_voice_type(const QString &key, const QString &title)
{
    // The preview path is emptied for every mode, and only the clone branch fills it again, from
    // the path kept in _tts_type. The other branches leave that entry alone, so going from clone
    // to roles and back shows the same reference again.
    clone_wav_path.clear();
    _tts_type.insert(tts::keys::name, key);
    _tts_type.insert(tts::keys::title, title);
    int page = -1;
    if (key == tts::modes::voice) {
        page = 0;
        _up_select_voice();
        frame_dub_5->show();
    } else if (key == tts::modes::clone) {
        page = 1;
        const QString clone_path = tts::clone_path(_tts_type);
        if (!clone_path.isEmpty())
            _up_clone_status(true, clone_path);
        else
            _up_clone_status(false);
        frame_dub_5->hide();
    } else if (key == tts::modes::roles) {
        frame_dub_5->hide();
    } else {
        return;
    }
    _emit_select_voice();
    _emit_tts_type();
    // `page` is 0 for the fixed voice, 1 for clone and still -1 for roles, which has no page of
    // its own: the stack and the listen button are hidden and column 6 of the table appears in
    // their place.
    if (page >= 0) {
        if (_DubSubTableWidget)
            _DubSubTableWidget->hideColumn(6);
        stackedWidget_dub->setCurrentIndex(page);
        stackedWidget_dub->show();
    } else {
        if (_DubSubTableWidget)
            _DubSubTableWidget->showColumn(6);
        TransparentToolButton_dub_9->hide();
        stackedWidget_dub->hide();
    }
    DropDownPushButton_dub_2->setText(title);
}

void DubView::_up_select_voice()
{
    // The choice is announced only when show_fixed returns true; otherwise the controls are
    // refreshed and nothing is emitted.
    if (dubvoice::show_fixed(select_voice, *DropDownPushButton_dub_3, clone_wav_path, *TransparentToolButton_dub_9))
        _emit_select_voice();
}

void DubView::_on_soundselect_All()
{
    if (dubvoice::pick_into(select_voice))
        _up_select_voice();
}

// Picks into the same select_voice as the choice for all segments, but hands the result to the
// table for `index` and does not call _up_select_voice.
void DubView::_on_soundselect_Box(int index)
{
    if (dubvoice::pick_into(select_voice))
        _up_fayanren_tables(select_voice, index);
}

void DubView::_up_fayanren_tables(const ojson::Value &voices, int index)
{
    // The list and the table are both passed, so the voice is set in the two together; a save is
    // requested only if set_row_voice returns true.
    if (dubvoice::set_row_voice(srt_data_list, _DubSubTableWidget, voices, index))
        save_step->request();
}

QString DubView::_get_wav_file() { return dubvoice::ask_reference_audio(this); }

void DubView::_on_up_clone_path()
{
    // Unlike the emotion reference, a cancelled dialog forgets the clone reference; its copy
    // stays in the draft.
    const QString from = _get_wav_file();
    if (from.isEmpty()) {
        ErrorToast(QStringLiteral("上传克隆音频失败"));
        _up_clone_status(false);
        return;
    }
    // When the copy fails, the status is not touched, so an earlier reference stays in the record
    // and on the button.
    if (const QString copy = _upload_reference(from, draftfiles::up_clone); !copy.isEmpty())
        _up_clone_status(true, copy);
}

void DubView::_up_clone_status(bool state, const QString &up_clone_path)
{
    // An empty path is stored as a default-constructed value, not as an empty string. The record
    // is emitted before the buttons change.
    _tts_type.insert(tts::keys::clone_path, up_clone_path.isEmpty() ? ojson::Value() : ojson::Value(up_clone_path));
    _emit_tts_type();
    clone_wav_path = state ? up_clone_path : QString();
    _show_reference(*PushButton_dub_8, state, QStringLiteral("使用克隆音频"), QStringLiteral("上传克隆音频"),
                    {TransparentToolButton_dub_9, TransparentToolButton_dub_0});
}

void DubView::_on_close_clonepath()
{
    // Playback is stopped before the file is removed, as some platforms refuse to delete a file
    // that is open. The path is read from _tts_type, so the deletion has to come before
    // _up_clone_status clears that entry.
    if (is_play_yinse)
        player_manager().stop();
    safe_delete_file(tts::clone_path(_tts_type));
    _up_clone_status(false);
}

void DubView::play_audio_path() { _toggle_reference_preview(clone_wav_path, *TransparentToolButton_dub_9); }

void DubView::_toggle_reference_preview(const QString &path, kit::TransparentToolButton &button)
{
    // One flag for both listen buttons: a press while either preview plays only stops it.
    if (is_play_yinse) {
        player_manager().stop();
        is_play_yinse = false;
        return;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Toast(QStringLiteral("音频文件不存在 无法播放"));
        return;
    }
    player_manager().play_sound(path);
    is_play_yinse = true;
    // The pause icon appears only if the player really took up this path; if it did not, the
    // button keeps the headphone.
    const bool playing = player_manager().current_wavpath == path;
    button.setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void DubView::_on_open_ttsconfig()
{
    TTSconfigBox box;
    if (dialogRunner().exec(box))
        dev_log(QString::fromUtf8(ojson::dumps(box.result_data, false)));
}

void DubView::on_TransparentToolButton_dub_5()
{
    pageMessage(QStringLiteral("固定音色：\n使用一个音色完成全部配音，效果最佳。\n\n原声克隆：\n上传字幕所属的原音频文件，自动完成原声克"
                               "隆，语调、情感表达还原度高。\n\n分角色配音：\n为不同的字幕设置不同的发言人\n\n"),
                QStringLiteral("配音方式"));
}

void DubView::safe_delete_file(const QString &file_path, int max_retries)
{
    if (file_path.isEmpty() || !QFileInfo::exists(file_path))
        return;
    // An empty answer from _inside_draft means the path is refused, which is logged. What gets
    // removed is the path it returned, not the one passed in.
    const QString inside = _inside_draft(file_path);
    if (inside.isEmpty()) {
        dev_log(QStringLiteral("拒绝删除草稿目录以外的文件: ") + file_path);
        return;
    }
    utool::remove_file_retrying(inside, max_retries);
}
