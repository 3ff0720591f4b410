#pragma once

#include <QVariantMap>

#include <optional>

namespace videoexport {

// The length in seconds the export of `videoinfo` will have, from the same plan the export job
// follows, for a source `source_length` seconds long: the pieces a silence removal keeps, or the
// new timeline a dubbed export's clips make in its alignment mode. Nothing where the export keeps
// the source's length (a video with burned-in subtitles) and where the inputs do not tell it
// (no source length, a segment file or dubbed clip that cannot be read: the export then says why).
std::optional<double> planned_export_length(const QVariantMap &videoinfo, double source_length);

}  // namespace videoexport
