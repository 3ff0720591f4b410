/*
 * Decides whether a dubbing run may start and tells the user why not. check() turns the records
 * into one Refusal without touching the interface, message() gives its text, and passes() joins
 * the two and opens the control the user needs next. confirm_new_run() is a separate question
 * about an existing track.
 */
#include "component/steps/dubstartcheck.h"

#include "utils/media/fileutil.h"
#include "utils/messages/message.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"

#include "kit/dropdownbutton.h"

#include <QFileInfo>

namespace dubstartcheck {

namespace emo = records::emo_json;
namespace tts = records::tts_type;

Refusal check(const ojson::Value &tts_type, const QString &clone_wav_path, const ojson::Value &emo_json,
              bool clone_from_upload)
{
    const QString name = tts::name(tts_type);
    if (name.isEmpty())
        return Refusal::NoMode;
    // An empty path, a deleted file and a folder all count as having no sample. Without one, only
    // the clone and role modes can get past this block, and the clone mode only when its reference
    // is not an upload.
    if (clone_wav_path.isEmpty() || !QFileInfo(clone_wav_path).isFile()) {
        if (name == tts::modes::voice)
            return Refusal::NoVoice;
        if (name == tts::modes::clone && clone_from_upload)
            return tts::clone_path(tts_type).isEmpty() ? Refusal::NoCloneReference : Refusal::MissingCloneReference;
        if (name != tts::modes::clone && name != tts::modes::roles)
            return Refusal::UnsupportedMode;
    }
    // Emotion settings are looked at for the fixed-voice mode only, and after the sample: with
    // both the sample and the emotion text missing, the answer is NoVoice.
    if (name == tts::modes::voice) {
        const qint64 index = emo::index(emo_json);
        if (index == emo::from_reference && emo::audio(emo_json).isEmpty())
            return Refusal::NoEmotionAudio;
        if (index == emo::from_text && emo::emotion_text(emo_json).isEmpty())
            return Refusal::NoEmotionText;
    }
    return Refusal::None;
}

QString message(Refusal refusal)
{
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a Refusal is added.
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoMode:
        return QStringLiteral("请选择一种配音方式");
    case Refusal::NoVoice:
        return QStringLiteral("请选择一个音色");
    case Refusal::NoCloneReference:
        return QStringLiteral("请上传和字幕对应的音频文件作为克隆参考音色");
    case Refusal::MissingCloneReference:
        return QStringLiteral("克隆音频文件不存在，请重新上传");
    case Refusal::UnsupportedMode:
        return QStringLiteral("不支持的配音方式");
    case Refusal::NoEmotionAudio:
        return QStringLiteral("请上传和字幕对应的音频文件作为情感参考");
    case Refusal::NoEmotionText:
        return QStringLiteral("请输入情感控制的描述文本");
    }
    return {};
}

bool passes(const ojson::Value &tts_type, const QString &clone_wav_path, const ojson::Value &emo_json,
            bool clone_from_upload, kit::DropDownPushButton &mode_button, QAbstractButton &voice_button)
{
    const Refusal refusal = check(tts_type, clone_wav_path, emo_json, clone_from_upload);
    if (refusal == Refusal::None)
        return true;
    if (refusal == Refusal::NoMode)
        mode_button.showMenu();
    ErrorToast(message(refusal));
    // click() runs the connected slots before it returns, so the toast is raised first.
    if (refusal == Refusal::NoVoice)
        voice_button.click();
    return false;
}

bool confirm_new_run(bool single_row, const QString &track)
{
    if (single_row || !utool::names_file(track))
        return true;
    return showMessage(QStringLiteral("已有配音成功的音频，是否重新配音？"));
}

}  // namespace dubstartcheck
