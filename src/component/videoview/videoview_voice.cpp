// VideoView: the fixed and per-row voices, the emotion reference audio and the three previews.
#include "component/videoview/videoview.h"

#include "component/steps/dubvoice.h"
#include "component/tables/dubtablewidget.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/retryremove.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "server/steps/referenceupload.h"
#include "utils/records/emojson.h"
#include "utils/records/info.h"
#include "utils/database/db_taskfields.h"

#include "kit/dropdownbutton.h"
#include "kit/fluenticon.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emo = records::emo_json;

namespace {

const QString kEmoReference = QStringLiteral("up_emo_clone");

// Removes the draft's copies of the emotion reference but the one named `keep`: a reference of
// another extension does not overwrite the copy it replaces.
void remove_emo_copies(const QString &draftdir, const QString &keep = QString())
{
    if (draftdir.isEmpty())
        return;
    const QDir dir(draftdir);
    const QString kept = QFileInfo(keep).fileName();
    for (const QString &name : dir.entryList({kEmoReference + QStringLiteral(".*")}, QDir::Files)) {
        if (name == kept)
            continue;
        if (const std::optional<QString> copy = utool::removable_draft_file(draftdir, dir.filePath(name)))
            utool::remove_file_retrying(*copy);
    }
}

}  // namespace

void VideoView::_on_soundselect_All()
{
    if (dubvoice::pick_into(select_voice))
        _up_select_voice();
}

void VideoView::_on_soundselect_Box(int index)
{
    if (dubvoice::pick_into(select_voice))
        _up_fayanren_tables(select_voice, index);
}

void VideoView::_up_select_voice()
{
    if (dubvoice::show_fixed(select_voice, *DropDownPushButton_dub_3, clone_wav_path, *TransparentToolButton_dub_9))
        _emit_dub_record(db_taskfields::videos::voice_record, select_voice);
}

void VideoView::_up_fayanren_tables(const ojson::Value &voices, int index)
{
    if (dubvoice::set_row_voice(srt_data_list, _DubSubTableWidget, voices, index))
        _save_list();
}

QString VideoView::_get_wav_file() { return dubvoice::ask_reference_audio(this); }

void VideoView::_on_up_emo_audio_path()
{
    // Without its folder the copy would land in the working folder of the process.
    if (const QString refusal = enginejob::draft_folder_refusal(records::info::draftdir(item)); !refusal.isEmpty())
        return ErrorToast(refusal);
    const QString from = _get_wav_file();
    if (from.isEmpty())
        return;
    // The copy keeps the file's own extension: an MP3 under a .wav name is read as WAV by
    // whatever opens it by its name.
    const QString suffix = QFileInfo(from).suffix().toLower();
    const referenceupload::Result copy = referenceupload::copy_into_draft(
        from, records::info::draftdir(item),
        kEmoReference + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("wav") : suffix));
    if (!copy.ok()) {
        ErrorToast(copy.error);
        return;
    }
    dev_log(QStringLiteral("情感参考音频：") + copy.path);
    remove_emo_copies(records::info::draftdir(item), copy.path);
    _up_emo_audio_status(true, copy.path);
}

void VideoView::_up_emo_audio_status(bool state, const QString &emo_audio_path)
{
    emo_json.insert(emo::keys::audio, emo_audio_path.isEmpty() ? ojson::Value() : ojson::Value(emo_audio_path));
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _emit_dub_record(db_taskfields::videos::emo_json, emo_json);
    if (state) {
        PushButton_dub_9->setText(QStringLiteral("使用情感参考音频"));
        PushButton_dub_9->setIcon(kit::FluentIcon::HEADPHONE.colored(QColor(appglobal.color), QColor(appglobal.color)));
    } else {
        PushButton_dub_9->setText(QStringLiteral("上传情感参考音频"));
        PushButton_dub_9->setIcon(kit::FluentIcon::UP);
    }
    TransparentToolButton_dub_7->setVisible(state);
    TransparentToolButton_dub_10->setVisible(state);
}

void VideoView::_on_close_emo_clonepath()
{
    if (is_play_yinse) {
        player_manager().stop();
        is_play_yinse = false;
    }
    // Only the draft's own copy is deleted: the path comes from the stored record.
    if (const std::optional<QString> audio = utool::removable_draft_file(records::info::draftdir(item), emo::audio(emo_json)))
        safe_delete_file(*audio);
    // Copies an earlier upload of another extension left behind go as well.
    remove_emo_copies(records::info::draftdir(item));
    _up_emo_audio_status(false);
}

void VideoView::_toggle_preview(const std::optional<QString> &path, kit::TransparentToolButton &button)
{
    if (is_play_yinse) {
        player_manager().stop();
        is_play_yinse = false;
        return;
    }
    if (!path || path->isEmpty() || !QFileInfo(*path).isFile()) {
        Toast(QStringLiteral("音频文件不存在 无法播放"));
        return;
    }
    player_manager().play_sound(*path);
    is_play_yinse = true;
    const bool playing = player_manager().current_wavpath == *path;
    button.setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void VideoView::play_audio_path() { _toggle_preview(clone_wav_path, *TransparentToolButton_dub_9); }

void VideoView::play_emo_audio_path() { _toggle_preview(emo::audio(emo_json), *TransparentToolButton_dub_10); }

void VideoView::play_up_audio_path() { _toggle_preview(audio_up_path, *TransparentToolButton_5); }

void VideoView::_on_player_state_changed(const QString &wavpath, bool is_playing)
{
    const kit::FluentIcon &icon = is_playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE;
    kit::TransparentToolButton *button = nullptr;
    if (!clone_wav_path.isEmpty() && wavpath == clone_wav_path)
        button = TransparentToolButton_dub_9;
    else if (const QString audio = emo::audio(emo_json); !audio.isEmpty() && wavpath == audio)
        button = TransparentToolButton_dub_10;
    else if (audio_up_path && wavpath == *audio_up_path)
        button = TransparentToolButton_5;
    if (!button)
        return;
    // Any of the three ending frees the flag, so the next click plays rather than only stopping.
    is_play_yinse = is_playing;
    button->setIcon(icon);
}
