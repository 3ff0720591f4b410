#pragma once

#include "formats/srtrow.h"
#include "utils/records/recordref.h"

#include <QList>

// `videoinfo`: the export job a page hands the export dialog. The video workbench fills the
// burn-in and dubbed-video keys, the silence-clipping page the is_clip keys.
namespace records::videoinfo {

namespace keys {
inline const QString is_clip = QStringLiteral("is_clip");
inline const QString is_dub = QStringLiteral("is_dub");
inline const QString item = QStringLiteral("item");  // the draft record
// Burn-in and dubbed video.
inline const QString srt_filepath = QStringLiteral("srt_filepath");
inline const QString expstylejson = QStringLiteral("expstylejson");
inline const QString srt_data_list = QStringLiteral("srt_data_list");
inline const QString select_yinhuaduiqi = QStringLiteral("select_yinhuaduiqi");
inline const QString is_sep = QStringLiteral("is_sep");
inline const QString not_subtitle = QStringLiteral("not_subtitle");
// Silence removal.
inline const QString video_path = QStringLiteral("video_path");
inline const QString audio_path = QStringLiteral("audio_path");
inline const QString video_clip_json = QStringLiteral("video_clip_json");
inline const QString vad_sample_rate = QStringLiteral("vad_sample_rate");
inline const QString pinghua = QStringLiteral("pinghua");  // seconds
inline const QString volume = QStringLiteral("volume");    // percent
inline const QString hold_start = QStringLiteral("hold_start");
inline const QString hold_end = QStringLiteral("hold_end");
}  // namespace keys

// Keys of select_yinhuaduiqi; its name is one of db_taskfields::alignmentModes().
namespace yinhuaduiqi_keys {
inline const QString name = QStringLiteral("name");
inline const QString title = QStringLiteral("title");
}  // namespace yinhuaduiqi_keys

inline bool is_clip(RecordRef v) { return flag(v, keys::is_clip); }
inline bool is_dub(RecordRef v) { return flag(v, keys::is_dub); }
inline QVariantMap item(RecordRef v) { return record(v, keys::item); }
inline QString srt_filepath(RecordRef v) { return text(v, keys::srt_filepath); }
inline QVariantMap expstylejson(RecordRef v) { return record(v, keys::expstylejson); }
inline QVariantMap select_yinhuaduiqi(RecordRef v) { return record(v, keys::select_yinhuaduiqi); }
inline QString yinhuaduiqi_name(RecordRef v) { return text(select_yinhuaduiqi(v), yinhuaduiqi_keys::name); }
inline bool is_sep(RecordRef v) { return flag(v, keys::is_sep); }
inline bool not_subtitle(RecordRef v) { return flag(v, keys::not_subtitle); }
inline QString video_path(RecordRef v) { return text(v, keys::video_path); }
inline QString audio_path(RecordRef v) { return text(v, keys::audio_path); }
inline QString video_clip_json(RecordRef v) { return text(v, keys::video_clip_json); }
// Nothing: the rate comes from the segment file.
inline std::optional<double> vad_sample_rate(RecordRef v) { return optional_number(v, keys::vad_sample_rate); }
inline double pinghua(RecordRef v) { return number(v, keys::pinghua); }
// Nothing: the sound is left as it is.
inline std::optional<double> volume(RecordRef v) { return optional_number(v, keys::volume); }
inline bool hold_start(RecordRef v) { return flag(v, keys::hold_start); }
inline bool hold_end(RecordRef v) { return flag(v, keys::hold_end); }

// The rows with their dubbed clips; entries that are not records are left out.
QList<srtrow::srt_row> srt_data_list(RecordRef v);

}  // namespace records::videoinfo
