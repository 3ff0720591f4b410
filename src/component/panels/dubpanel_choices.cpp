// DubPanel: the dubbing mode, the fixed and per-row voices, the clone and emotion references,
// the emotion control and the reference previews.
#include "component/panels/dubpanel.h"

#include "component/panels/dubpanelpage.h"
#include "component/steps/dubvoice.h"
#include "component/tables/dubtablewidget.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "server/steps/referenceupload.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/retryremove.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"

#include "kit/fluenticon.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace emo = records::emo_json;
namespace tts = records::tts_type;

namespace {

// The emotion copies share this base name and differ only in extension, so uploads build their
// file name from it and remove_emo_copies finds every variant by wildcard. completeBaseName drops
// only the last extension.
const QString kEmoReference = QFileInfo(draftfiles::up_emo_clone).completeBaseName();

// Removes the draft's copies of the emotion reference but the one named `keep`: a reference of
// another extension does not overwrite the copy it replaces.
void remove_emo_copies(const QString &draftdir, const QString &keep = QString())
{
    // QDir treats an empty path as the current folder, so without this return the wildcard would
    // search the working folder of the process.
    if (draftdir.isEmpty())
        return;
    const QDir dir(draftdir);
    // With no `keep` this is an empty name, which no directory entry equals, so none of the
    // matching files is skipped.
    const QString kept = QFileInfo(keep).fileName();
    for (const QString &name : dir.entryList({kEmoReference + QStringLiteral(".*")}, QDir::Files)) {
        if (name == kept)
            continue;
        // Only a path that removable_draft_file hands back is deleted; a name it gives nothing for
        // stays in the folder.
        if (const std::optional<QString> copy = utool::removable_draft_file(draftdir, dir.filePath(name)))
            utool::remove_file_retrying(*copy);
    }
}

// An upload button and the buttons that come with an uploaded reference (listen, clear).
void show_reference(kit::PushButton &upload, bool uploaded, const QString &uploaded_text, const QString &upload_text,
                    const QList<QWidget *> &with_upload)
{
    upload.setText(uploaded ? uploaded_text : upload_text);
    if (uploaded)
        upload.setIcon(kit::FluentIcon::HEADPHONE.colored(QColor(appglobal.color), QColor(appglobal.color)));
    else
        upload.setIcon(kit::FluentIcon::UP);
    for (QWidget *widget : with_upload)
        widget->setVisible(uploaded);
}

}  // namespace

// Switches the panel to a dubbing mode: the mode goes into m_mode, the widgets that belong to it
// are shown, and the voice and mode are stored at the end. The text page has no modes, so there it
// only shows the fixed voice and leaves m_mode alone.
void DubPanel::_select_voice_type(const QString &key, const QString &title)
{
    if (m_options.one_text) {
        _up_select_voice();
        stackedWidget_dub->setCurrentIndex(0);
        stackedWidget_dub->show();
        return;
    }
    // Forgets the previous mode's sound before the branches run. The clone branch fills it again
    // through _up_clone_status, and the fixed voice branch hands it to show_fixed.
    m_clone.clear();
    m_mode.insert(tts::keys::name, key);
    m_mode.insert(tts::keys::title, title);
    const bool roles = key == tts::modes::roles;
    if (key == tts::modes::voice) {
        _up_select_voice();
        if (m_options.video_source)
            TransparentToolButton_dub_9->show();
        frame_dub_5->show();
        stackedWidget_dub->setCurrentIndex(0);
        stackedWidget_dub->show();
    } else if (key == tts::modes::clone && m_options.video_source) {
        // The video's own sound is the reference.
        frame_dub_5->hide();
        stackedWidget_dub->hide();
        TransparentToolButton_dub_9->hide();
    } else if (key == tts::modes::clone) {
        // The path stays in m_mode while other modes are chosen, since only the name and title are
        // replaced above. Coming back to the clone mode therefore brings the uploaded reference
        // back, or the plain upload button when there was none.
        const QString clone_path = tts::clone_path(m_mode);
        _up_clone_status(!clone_path.isEmpty(), clone_path);
        frame_dub_5->hide();
        stackedWidget_dub->setCurrentIndex(1);
        stackedWidget_dub->show();
    } else if (roles) {
        frame_dub_5->hide();
        TransparentToolButton_dub_9->hide();
        // The workbench keeps the voice picker as it was.
        if (!m_options.video_source)
            stackedWidget_dub->hide();
    } else {
        return;
    }
    // There is no page before bind() and no table on the text page. Column 6 is visible in the
    // roles mode only.
    if (DubTableWidget *table = m_page ? m_page->dub_table() : nullptr)
        table->setColumnHidden(6, !roles);
    DropDownPushButton_dub_2->setText(title);
    _store_voice();
    _store_mode();
}

// Shows m_voice on the voice button and stores it only when show_fixed returns true. The mode
// switch, the picker and choose_voice all come through here, so m_voice must be set before the
// call.
void DubPanel::_up_select_voice()
{
    if (dubvoice::show_fixed(m_voice, *DropDownPushButton_dub_3, m_clone, *TransparentToolButton_dub_9))
        _store_voice();
}

void DubPanel::_on_soundselect_All()
{
    if (dubvoice::pick_into(m_voice))
        _up_select_voice();
}

void DubPanel::choose_voice(const ojson::Value &voice)
{
    m_voice = voice;
    _up_select_voice();
}

void DubPanel::_on_soundselect_Box(int index)
{
    // The page is tested first, so the picker does not open on an unbound panel. m_voice carries
    // the pick to set_row_voice below.
    if (!m_page || !dubvoice::pick_into(m_voice))
        return;
    // Must come before set_row_voice changes the list in place, because a save may still share
    // that list. It comes after the picker, so a pick that is given up does not disturb the save.
    m_page->let_go_of_dub_rows();
    if (dubvoice::set_row_voice(m_page->dub_rows(), m_page->dub_table(), m_voice, index))
        m_page->save_dub_rows();
}

void DubPanel::_on_up_clone_path()
{
    // Unlike the emotion reference, a cancelled dialog forgets the clone reference; its copy
    // stays in the draft.
    const QString from = dubvoice::ask_reference_audio(this);
    if (from.isEmpty()) {
        ErrorToast(QStringLiteral("上传克隆音频失败"));
        _up_clone_status(false);
        return;
    }
    const referenceupload::Result copy = referenceupload::copy_into_draft(from, m_draftdir, draftfiles::up_clone);
    // A failed copy changes neither m_mode nor m_clone, so the earlier choice and its buttons
    // stay, unlike after a cancelled dialog.
    if (!copy.ok()) {
        dev_log(copy.error + QStringLiteral(": ") + from);
        ErrorToast(copy.error);
        return;
    }
    _up_clone_status(true, copy.path);
}

// Keeps three things in step: the path in the stored mode, m_clone for the preview, and the
// buttons. Without a path the record gets a default Value instead of an empty string.
void DubPanel::_up_clone_status(bool state, const QString &path)
{
    m_mode.insert(tts::keys::clone_path, path.isEmpty() ? ojson::Value() : ojson::Value(path));
    _store_mode();
    m_clone = state ? path : QString();
    show_reference(*PushButton_dub_8, state, QStringLiteral("使用克隆音频"), QStringLiteral("上传克隆音频"),
                   {TransparentToolButton_dub_9, TransparentToolButton_dub_0});
}

void DubPanel::_drop_reference(const QString &path)
{
    // The flag is shared by all previews, so whichever one plays is stopped. Stopping comes before
    // the removal because Windows can refuse to delete a file that is still open.
    if (std::exchange(m_previewing, false))
        player_manager().stop();
    // Only the draft's own copy is deleted: the path comes from the stored record.
    if (const QString inside = _inside_draft(path); !inside.isEmpty())
        utool::remove_file_retrying(inside);
}

void DubPanel::_on_close_clonepath()
{
    // The path has to be read before _up_clone_status(false) overwrites it in m_mode.
    _drop_reference(tts::clone_path(m_mode));
    _up_clone_status(false);
}

void DubPanel::_select_emo_type(qint64 key, const QString &title)
{
    // Following the video's emotion is accepted only with video_source. On other pages that key
    // returns here, before the frames, the menu text or the stored record change.
    const bool offered = key == emo::own_emotion || key == emo::from_reference || key == emo::from_text ||
                         (key == emo::from_source_audio && m_options.video_source);
    if (!offered)
        return;
    // frame_dub_2 is shown for both the reference and the text choice, the other two frames for
    // one choice each. The remaining choices hide all three.
    frame_dub_2->setVisible(key == emo::from_reference || key == emo::from_text);
    frame_dub_emo_audio->setVisible(key == emo::from_reference);
    frame_dub_emo_text->setVisible(key == emo::from_text);
    DropDownPushButton_dub_4->setText(title);
    m_emotion.insert(emo::keys::index, key);
    m_emotion.insert(emo::keys::title, title);
    m_emotion.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _store_emotion();
}

void DubPanel::on_editing_finished()
{
    m_emotion.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _store_emotion();
}

// Rounds to tenths before storing: 0.30000000000000004 becomes about 3 when multiplied, exactly 3
// when rounded, and 0.3 when divided again.
void DubPanel::on_DoubleSpinBox_dub_1_changed(double value)
{
    // The spin box shows one decimal; its double may carry a binary tail (0.30000000000000004).
    const double alpha = std::nearbyint(value * 10.0) / 10.0;
    m_emotion.insert(emo::keys::emotion_alpha, alpha);
    _store_emotion();
}

void DubPanel::_on_up_emo_audio_path()
{
    // Without its folder the copy would land in the working folder of the process.
    if (const QString refusal = enginejob::draft_folder_refusal(m_draftdir); !refusal.isEmpty())
        return ErrorToast(refusal);
    // A cancelled dialog leaves the uploaded reference as it was.
    const QString from = dubvoice::ask_reference_audio(this);
    if (from.isEmpty())
        return;
    // The copy keeps the file's own extension: an MP3 under a .wav name is read as WAV by
    // whatever opens it by its name.
    const QString suffix = QFileInfo(from).suffix().toLower();
    // The suffix is lower case here, so a file ending in .MP3 is copied with the extension mp3. A
    // file without any extension is given wav.
    const referenceupload::Result copy = referenceupload::copy_into_draft(
        from, m_draftdir, kEmoReference + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("wav") : suffix));
    // Returning here skips the cleanup below, so a failed upload does not remove copies of other
    // extensions.
    if (!copy.ok()) {
        dev_log(copy.error + QStringLiteral(": ") + from);
        ErrorToast(copy.error);
        return;
    }
    dev_log(QStringLiteral("情感参考音频：") + copy.path);
    // Runs only once the new copy exists, and spares it by name. After an mp3 replaces a wav, only
    // the mp3 is kept.
    remove_emo_copies(m_draftdir, copy.path);
    _up_emo_audio_status(true, copy.path);
}

// The path alone decides what is recorded, while `state` sets only the buttons. The typed emotion
// text is saved along with it, so the record matches the line edit.
void DubPanel::_up_emo_audio_status(bool state, const QString &path)
{
    m_emotion.insert(emo::keys::audio, path.isEmpty() ? ojson::Value() : ojson::Value(path));
    m_emotion.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _store_emotion();
    show_reference(*PushButton_dub_9, state, QStringLiteral("使用情感参考音频"), QStringLiteral("上传情感参考音频"),
                   {TransparentToolButton_dub_7, TransparentToolButton_dub_10});
}

void DubPanel::_on_close_emo_clonepath()
{
    // Reads the path while m_emotion still has it and stops a playing preview before any copy is
    // removed.
    _drop_reference(emo::audio(m_emotion));
    // Copies an earlier upload of another extension left behind go as well.
    remove_emo_copies(m_draftdir);
    _up_emo_audio_status(false);
}

// A press while anything plays only stops it, whatever path or button it came with; a second press
// is needed to start another file. The button's icon returns to the headphones through
// follow_preview when the player reports the end.
void DubPanel::toggle_preview(const std::optional<QString> &path, kit::TransparentToolButton &button)
{
    if (m_previewing) {
        player_manager().stop();
        m_previewing = false;
        return;
    }
    if (!path || path->isEmpty() || !QFileInfo(*path).isFile()) {
        Toast(QStringLiteral("音频文件不存在 无法播放"));
        return;
    }
    player_manager().play_sound(*path);
    m_previewing = true;
    // The pause icon appears only if the player names this very file as its current one.
    const bool playing = player_manager().current_wavpath == *path;
    button.setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void DubPanel::follow_preview(const QString &wavpath, bool playing, kit::TransparentToolButton *own,
                              const std::optional<QString> &own_path)
{
    // A report about another file leaves this button and the shared flag alone. An empty path is
    // refused first, so a button without a reference cannot match an empty report.
    if (!own || !own_path || own_path->isEmpty() || wavpath != *own_path)
        return;
    // Any preview ending frees the flag, so the next press plays rather than only stopping.
    m_previewing = playing;
    own->setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void DubPanel::_on_player_state_changed(const QString &wavpath, bool playing)
{
    // Both references are offered the same report and each takes it only when the path is its own.
    // The paths are read at that moment, so a replaced reference is matched by its new path.
    follow_preview(wavpath, playing, TransparentToolButton_dub_9, m_clone);
    follow_preview(wavpath, playing, TransparentToolButton_dub_10, emo::audio(m_emotion));
}

void DubPanel::_explain_modes()
{
    // The two wordings differ on cloning: with video_source the video's own sound is used,
    // otherwise the user is told to upload the original audio.
    if (m_options.video_source)
        return pageRichMessage(
            QStringLiteral("<br><b>固定音色：</b><br>使用一个音色完成全部配音，效果最佳。<br><br><b>原声克隆：</b><br>"
                           "使用视频中的原音频文件，自动完成原声克隆，语调、情感表达还原度高,(语种不对称时可能配音异样)。"
                           "<br><br><b>分角色配音：</b><br>为不同的字幕设置不同的发言人<br><br>"),
            QStringLiteral("配音方式设置"));
    pageMessage(QStringLiteral("固定音色：\n使用一个音色完成全部配音，效果最佳。\n\n原声克隆：\n上传字幕所属的原音频文件，自动完成原声克"
                               "隆，语调、情感表达还原度高。\n\n分角色配音：\n为不同的字幕设置不同的发言人\n\n"),
                QStringLiteral("配音方式"));
}

void DubPanel::_explain_emotions()
{
    // Only this wording lists the emotion taken from the video, matching what _select_emo_type
    // accepts.
    if (m_options.video_source)
        return pageRichMessage(
            QStringLiteral("<br><b>与音色相同：</b><br>使用音色的情感。<br><br><b>使用视频参考情感：</b><br>"
                           "参考视频中的语句情感，AI根据视频中的情感配音，语调、情感表达还原度高。<br><br>"
                           "<b>上传参考音频情感：</b><br>上传情感参考音频，AI根据上传音频的情感配音，语调、情感表达还原度高。"
                           "<br><br><b>使用文本情感控制：</b><br>输入文本控制情感，如：用惊恐的语气。<br><br>"
                           "仅在使用固定音色配音时有效"),
            QStringLiteral("情感控制设置"));
    pageMessage(QStringLiteral("与音色相同：\n使用音色的情感。\n\n使用参考音频情感：\n上传情感参考音频，AI根据上传音频的情感配音，语调、情感"
                               "表达还原度高。\n\n使用文本情感控制：\n输入文本控制情感，如：用惊恐的语气。\n\n仅在使用固定音色配音时有效"),
                QStringLiteral("情感控制设置"));
}
