#pragma once

#include "utils/records/recordref.h"

#include <QVariantList>

// The new-project dialog's configuration, given by the tool card that opens it and read by the
// dialog and its media analysis.
namespace records::upjson {

namespace keys {
// "subtitle", "audio", anything else the video analysis; also the draft root's sub-folder.
inline const QString filetype = QStringLiteral("filetype");
inline const QString title = QStringLiteral("title");  // the tool's name in the dialog's title
inline const QString desc = QStringLiteral("desc");    // the drop zone's prompt
// Copy a video's audio track into the draft folder, or adopt an audio file as the draft's audio.
inline const QString splitaudio = QStringLiteral("splitaudio");
inline const QString formats = QStringLiteral("formats");  // accepted extensions without the dot
}  // namespace keys

// What a dialog shows before any card has configured one.
inline QVariantMap default_record()
{
    return {{keys::filetype, QStringLiteral("video")},
            {keys::title, QStringLiteral("新建项目")},
            {keys::desc, QStringLiteral("点击添加/拖拽视频文件到此处")},
            {keys::splitaudio, false},
            {keys::formats, QVariantList{QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("mov")}}};
}

inline QString filetype(RecordRef u) { return text(u, keys::filetype); }
inline QString title(RecordRef u) { return text(u, keys::title); }
inline QString desc(RecordRef u) { return text(u, keys::desc); }
// Missing: false.
inline bool splitaudio(RecordRef u) { return flag(u, keys::splitaudio); }
inline QStringList formats(RecordRef u) { return text_list(u, keys::formats); }

}  // namespace records::upjson
