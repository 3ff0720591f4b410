#pragma once

#include "utils/records/recordref.h"

// `tts_type`: the dubbing mode of a dubbing editor, stored as JSON text in the draft (dubs
// value3, videos value3) and handed to the speech-synthesis job.
namespace records::tts_type {

namespace keys {
inline const QString name = QStringLiteral("name");
inline const QString title = QStringLiteral("title");
inline const QString clone_path = QStringLiteral("clone_path");  // the uploaded clone reference
}  // namespace keys

// Values of name, with the titles the modes show.
namespace modes {
inline const QString voice = QStringLiteral("voice");  // one voice for every segment
inline const QString clone = QStringLiteral("clone");  // the speaker's own voice
inline const QString roles = QStringLiteral("roles");  // a voice per segment
}  // namespace modes
namespace titles {
inline const QString voice = QStringLiteral("固定音色");
inline const QString clone = QStringLiteral("原声克隆");
inline const QString roles = QStringLiteral("分角色配音");
}  // namespace titles

// The display title of a mode name; empty for an unknown name.
inline QString title_of(const QString &name)
{
    if (name == modes::voice)
        return titles::voice;
    if (name == modes::clone)
        return titles::clone;
    if (name == modes::roles)
        return titles::roles;
    return {};
}

// The record a new editor starts with, keys in their stored order.
inline ojson::Value default_record()
{
    return ojson::Value::object(
        {{keys::name, modes::voice}, {keys::title, titles::voice}, {keys::clone_path, nullptr}});
}

// Missing: empty (the job and the start check treat that as no mode chosen).
inline QString name(RecordRef t) { return text(t, keys::name); }
inline QString title(RecordRef t) { return text(t, keys::title); }
// Empty when no clone reference is uploaded.
inline QString clone_path(RecordRef t) { return text(t, keys::clone_path); }

}  // namespace records::tts_type
