// DubView: the two mode menus and the emotion control of the fixed-voice mode.
#include "component/dubview/dubview.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/gui/myfluenticon.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"

#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace emo = records::emo_json;
namespace tts = records::tts_type;

// Builds the voice-mode and emotion menus and keeps `emo_json` in step with the emotion controls.
// Each handler that changes a setting writes it into `emo_json` and then calls `_emit_emo_json`,
// so the record is complete before it is passed on. A reference recording is picked, uploaded and
// then entered through `_up_emo_audio_status`; removing it runs through the same method after the
// file is deleted.
void DubView::init_emo_view()
{
    auto *modes = new kit::RoundMenu(DropDownPushButton_dub_2);
    modes->setItemHeight(38);
    for (const auto &[key, title] : {std::pair{tts::modes::voice, tts::titles::voice},
                                     std::pair{tts::modes::clone, tts::titles::clone},
                                     std::pair{tts::modes::roles, tts::titles::roles}}) {
        QAction *action = modes->addAction(title);
        // Key and title are captured by value, because the loop's variables no longer exist when
        // the action fires.
        connect(action, &QAction::triggered, this, [this, key, title] { _select_voice_type(key, title); });
    }
    DropDownPushButton_dub_2->setMenu(modes);
    TransparentToolButton_dub_5->setIcon(MyFluentIcon::WHAT.colored(QColor(QStringLiteral("#111111")),
                                                                    QColor(QStringLiteral("#ffffff"))));
    connect(TransparentToolButton_dub_5, &QAbstractButton::clicked, this, &DubView::on_TransparentToolButton_dub_5);

    auto *emotions = new kit::RoundMenu(DropDownPushButton_dub_4);
    emotions->setItemHeight(38);
    for (const qint64 key : {emo::own_emotion, emo::from_reference, emo::from_text}) {
        // The same string labels the menu entry, goes onto the button and is stored in `emo_json`,
        // so the three agree.
        const QString title = emo::menu_title(key, false);
        QAction *action = emotions->addAction(title);
        connect(action, &QAction::triggered, this, [this, key, title] { _select_emo_type(key, title); });
    }
    DropDownPushButton_dub_4->setMenu(emotions);
    TransparentToolButton_dub_6->setIcon(MyFluentIcon::WHAT.colored(QColor(QStringLiteral("#111111")),
                                                                    QColor(QStringLiteral("#ffffff"))));
    connect(TransparentToolButton_dub_6, &QAbstractButton::clicked, this, &DubView::on_TransparentToolButton_dub_6);
    // Both input frames start hidden; `_select_emo_type` shows at most one of them.
    frame_dub_emo_text->hide();
    frame_dub_emo_audio->hide();
    DoubleSpinBox_dub_1->setToolTip(QStringLiteral("权重越大情感融合表现越浓烈,范围[0-1]"));
    connect(DoubleSpinBox_dub_1, &QDoubleSpinBox::valueChanged, this, &DubView::on_DoubleSpinBox_dub_1_changed);
    // `editingFinished` comes on Return or loss of focus, so the record is not sent out for each
    // typed letter.
    connect(LineEdit_dub_1, &QLineEdit::editingFinished, this, &DubView::on_editing_finished);
}

void DubView::_select_emo_type(qint64 key, const QString &title)
{
    // The defaults describe a mode with a weight and no extra input. The own emotion drops the
    // weight, the reference adds the audio frame and the text mode adds the text frame; an unknown
    // key returns before the view or `emo_json` changes.
    bool weight = true, audio = false, text = false;
    if (key == emo::own_emotion)
        weight = false;
    else if (key == emo::from_reference)
        audio = true;
    else if (key == emo::from_text)
        text = true;
    else
        return;
    // All three frames are set on each choice, which also hides what the previous mode had shown.
    frame_dub_2->setVisible(weight);
    frame_dub_emo_audio->setVisible(audio);
    frame_dub_emo_text->setVisible(text);
    DropDownPushButton_dub_4->setText(title);
    emo_json.insert(emo::keys::index, key);
    emo_json.insert(emo::keys::title, title);
    // The text is stored whatever the mode, so switching to another mode does not lose what was
    // typed.
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _emit_emo_json();
}

void DubView::on_editing_finished()
{
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    dev_log(LineEdit_dub_1->text());
    _emit_emo_json();
}

// Rounds the weight in tenths before storing it: 0.30000000000000004 times 10 is about 3, rounds
// to 3, and divided by 10 gives 0.3.
void DubView::on_DoubleSpinBox_dub_1_changed(double value)
{
    // The spin box shows one decimal; its double may carry a binary tail (0.30000000000000004).
    const double alpha = std::nearbyint(value * 10.0) / 10.0;
    emo_json.insert(emo::keys::emotion_alpha, alpha);
    dev_log(ojson::float_repr(alpha));
    _emit_emo_json();
}

void DubView::_on_up_emo_audio_path()
{
    // A cancelled dialog leaves the uploaded reference as it was.
    const QString from = _get_wav_file();
    if (from.isEmpty())
        return;
    // What is stored is the path `_upload_reference` returns, not the file the user picked. An
    // empty return leaves the earlier reference and its display in place.
    if (const QString copy = _upload_reference(from, draftfiles::up_emo_clone); !copy.isEmpty())
        _up_emo_audio_status(true, copy);
}

void DubView::_up_emo_audio_status(bool state, const QString &emo_audio_path)
{
    // No audio is stored as a default-constructed value, not as an empty string.
    emo_json.insert(emo::keys::audio, emo_audio_path.isEmpty() ? ojson::Value() : ojson::Value(emo_audio_path));
    // The text field is read again here, so text typed but not yet reported by `editingFinished`
    // goes out with the audio change.
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _emit_emo_json();
    _show_reference(*PushButton_dub_9, state, QStringLiteral("使用情感参考音频"), QStringLiteral("上传情感参考音频"),
                    {TransparentToolButton_dub_7, TransparentToolButton_dub_10});
}

// The order matters: stop the player, delete the file, then clear the record.
void DubView::_on_close_emo_clonepath()
{
    // Windows refuses to delete a file that is still open for playback.
    if (is_play_yinse)
        player_manager().stop();
    // The path comes from `emo_json`, so the deletion has to precede the status update; the other
    // way round the path would be lost and the file left behind.
    safe_delete_file(emo::audio(emo_json));
    _up_emo_audio_status(false);
}

// The path is looked up at each click, so a newly uploaded reference is the one previewed.
void DubView::play_emo_audio_path() { _toggle_reference_preview(emo::audio(emo_json), *TransparentToolButton_dub_10); }

void DubView::on_TransparentToolButton_dub_6()
{
    pageMessage(QStringLiteral("与音色相同：\n使用音色的情感。\n\n使用参考音频情感：\n上传情感参考音频，AI根据上传音频的情感配音，语调、情感"
                               "表达还原度高。\n\n使用文本情感控制：\n输入文本控制情感，如：用惊恐的语气。\n\n仅在使用固定音色配音时有效"),
                QStringLiteral("情感控制设置"));
}
