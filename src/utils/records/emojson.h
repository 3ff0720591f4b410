#pragma once

#include "utils/records/recordref.h"

// `emo_json`: the emotion control of the fixed-voice dubbing mode, stored as JSON text in the
// draft (dubs value4, videos value4) and handed to the speech-synthesis job.
namespace records::emo_json {

namespace keys {
inline const QString index = QStringLiteral("index");
inline const QString title = QStringLiteral("title");
inline const QString emotion_alpha = QStringLiteral("emotion_alpha");  // blend weight, 0.0 to 1.0
inline const QString audio = QStringLiteral("audio");                  // the emotion reference recording
inline const QString emotion_text = QStringLiteral("emotion_text");    // the typed description
}  // namespace keys

// Values of index; any other value means no emotion control.
inline constexpr int own_emotion = 0;       // the voice's own emotion
inline constexpr int from_source_audio = 1; // the source video's sound, segment by segment
inline constexpr int from_reference = 2;    // the uploaded reference recording, segment by segment
inline constexpr int from_text = 3;         // the description in emotion_text

// The title of the voice's own emotion, as the editors' emotion menus name it.
inline const QString own_emotion_title = QStringLiteral("与音色情感相同");
// The title a new record starts with; the editors show and then store the menu's own title.
inline const QString default_title = QStringLiteral("与参考音色相同");
inline constexpr double default_emotion_alpha = 0.6;

// The record a new editor starts with, keys in their stored order.
inline ojson::Value default_record()
{
    return ojson::Value::object({{keys::index, own_emotion},
                                 {keys::title, default_title},
                                 {keys::emotion_alpha, default_emotion_alpha},
                                 {keys::audio, nullptr},
                                 {keys::emotion_text, nullptr}});
}

inline qint64 index(RecordRef e) { return integer(e, keys::index, own_emotion); }
inline QString title(RecordRef e) { return text(e, keys::title); }
// The emotion menus' item for each index: the dubbing editor's (`workbench` false, no source-audio
// item) or the video workbench's; empty for an index the menu lacks.
inline QString menu_title(qint64 index, bool workbench)
{
    switch (index) {
    case own_emotion: return own_emotion_title;
    case from_source_audio: return workbench ? QStringLiteral("使用视频情感参考") : QString();
    case from_reference: return workbench ? QStringLiteral("上传参考音频情感") : QStringLiteral("使用参考音频情感");
    case from_text: return QStringLiteral("使用文本情感控制");
    default: return {};
    }
}
// What the emotion button shows for a stored record: its menu item's title, so the button and the
// menu name one choice alike (a record may store another text, or none), else the stored title.
inline QString shown_title(RecordRef e, bool workbench)
{
    const QString item = menu_title(index(e), workbench);
    return item.isEmpty() ? title(e) : item;
}
// Nothing when the record holds no weight: readers tell a stored 0 from a missing one.
inline std::optional<double> emotion_alpha(RecordRef e) { return optional_number(e, keys::emotion_alpha); }
inline QString audio(RecordRef e) { return text(e, keys::audio); }
inline QString emotion_text(RecordRef e) { return text(e, keys::emotion_text); }

}  // namespace records::emo_json
