#pragma once

#include "utils/records/recordref.h"

// `info`: what the new-project dialog (or a typed-text card) hands over for a new draft. The
// draft `item` carries these keys laid over its columns, so the getters read either record.
namespace records::info {

namespace keys {
inline const QString md5 = QStringLiteral("md5");  // becomes the draft's vid
inline const QString title = QStringLiteral("title");
inline const QString file_path = QStringLiteral("file_path");
inline const QString filesize = QStringLiteral("filesize");
inline const QString videosize = QStringLiteral("videosize");
inline const QString adddate = QStringLiteral("adddate");
inline const QString base_name = QStringLiteral("base_name");
inline const QString draftdir = QStringLiteral("draftdir");
inline const QString ext = QStringLiteral("ext");
inline const QString file_name = QStringLiteral("file_name");
inline const QString duration = QStringLiteral("duration");
inline const QString strtime = QStringLiteral("strtime");
inline const QString audio_path = QStringLiteral("audio_path");
inline const QString fenbianlv = QStringLiteral("fenbianlv");
inline const QString fps = QStringLiteral("fps");
inline const QString inputtext = QStringLiteral("inputtext");
// The card record a tool card adds before handing the new draft's info to its home page.
inline const QString flowdata = QStringLiteral("flowdata");
}  // namespace keys

// adddate: local date and time of the analysis, as QDateTime::toString formats it.
inline const QString adddate_format = QStringLiteral("yyyy-MM-dd HH:mm");

inline QString md5(RecordRef i) { return text(i, keys::md5); }
inline QString title(RecordRef i) { return text(i, keys::title); }
inline QString file_path(RecordRef i) { return text(i, keys::file_path); }
inline QString filesize(RecordRef i) { return text(i, keys::filesize); }
inline QString videosize(RecordRef i) { return text(i, keys::videosize); }
inline QString adddate(RecordRef i) { return text(i, keys::adddate); }
// Name with extension; file_name is the name without it, ext the extension with its dot.
inline QString base_name(RecordRef i) { return text(i, keys::base_name); }
inline QString draftdir(RecordRef i) { return text(i, keys::draftdir); }
inline QString ext(RecordRef i) { return text(i, keys::ext); }
inline QString file_name(RecordRef i) { return text(i, keys::file_name); }
// Seconds; a probe may have left it as text.
inline double duration(RecordRef i) { return number(i, keys::duration); }
// "minutes:seconds"
inline QString strtime(RecordRef i) { return text(i, keys::strtime); }
// The draft's audio: the track copied out of a video, or the audio file itself.
inline QString audio_path(RecordRef i) { return text(i, keys::audio_path); }
// "<width>x<height>"
inline QString fenbianlv(RecordRef i) { return text(i, keys::fenbianlv); }
inline qint64 fps(RecordRef i) { return integer(i, keys::fps); }
inline QString inputtext(RecordRef i) { return text(i, keys::inputtext); }

}  // namespace records::info
