#pragma once

#include "json/orderedjson.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What each generic task column of a draft holds. Editors emit (vid, column, value) with
// the value already in the column's kind; the home page stores it unchanged. A column
// not named here for a table is unused there and keeps its value from creation.
namespace db_taskfields {

enum class Kind {
    Status,           // integer 1 when the draft has a finished result, else 0
    Position,         // 0-based position in the list the editor shows
    PositionFromOne,  // 1-based position; 0 means none chosen
    Flag,             // integer 1 on, 0 off
    JsonText,         // an editor's record, ASCII-only JSON
    Path,             // a file path; empty text means none
};

struct Field {
    QString column;
    Kind kind;
};

inline const QString status = QStringLiteral("status");

namespace subtitles {
inline const QString target_language = QStringLiteral("selectid");       // language table
inline const QString glossary = QStringLiteral("selectid1");             // appglobal.shuyukulist
inline const QString recognition_language = QStringLiteral("selectid2"); // "多语种" at 1
inline const QString separation = QStringLiteral("selectid3");           // flag
inline const QString llm_vendor = QStringLiteral("selectid4");           // appglobal.llmconfig's vendors
}  // namespace subtitles

namespace dubs {
inline const QString voice_record = QStringLiteral("value2");
inline const QString tts_type = QStringLiteral("value3");
inline const QString emo_json = QStringLiteral("value4");
inline const QString dubbed_audio = QStringLiteral("value5");
}  // namespace dubs

namespace videos {
inline const QString recognition_language = QStringLiteral("selectid1");
inline const QString glossary = QStringLiteral("selectid2");
inline const QString target_language = QStringLiteral("selectid3");
inline const QString style_preset = QStringLiteral("selectid4");  // "无", then presets newest first
inline const QString burn_in_layout = QStringLiteral("selectid5");
inline const QString font = QStringLiteral("selectid6");          // appglobal.chinese_fonts
inline const QString alignment_mode = QStringLiteral("selectid7");
inline const QString llm_vendor = QStringLiteral("selectid8");  // appglobal.llmconfig's vendors
inline const QString voice_record = QStringLiteral("value2");
inline const QString tts_type = QStringLiteral("value3");
inline const QString emo_json = QStringLiteral("value4");
inline const QString expstylejson = QStringLiteral("value5");
inline const QString dubbed_audio = QStringLiteral("value6");
inline const QString uploaded_audio = QStringLiteral("value7");  // audio_up_path + extension
}  // namespace videos

// The columns a task table uses, with their kinds; empty for other tables.
const QList<Field> &fields(const QString &table);

// Typed reads of a draft record: a column the record lacks (or holds null) reads as 0 or "".
qint64 position(const QVariantMap &item, const QString &column);
bool flag(const QVariantMap &item, const QString &column);
QString text(const QVariantMap &item, const QString &column);

// A record as the editors store it in a JSON column: every non-ASCII character escaped.
QString jsonText(const ojson::Value &record);
// Any valid JSON is accepted back; an empty or malformed text gives nothing.
std::optional<ojson::Value> readJson(const QVariantMap &item, const QString &column);

// The burn-in layouts of videos.selectid5, in order.
const QStringList &burnInLayouts();
// The audio-to-picture modes of videos.selectid7 (1-based).
const QStringList &alignmentModes();
std::optional<QString> alignmentMode(qint64 selectid7);

}  // namespace db_taskfields
