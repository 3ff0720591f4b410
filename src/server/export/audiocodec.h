#pragma once

// Whether the source's sound can be copied into the export's container or must be encoded.
#include <QString>
#include <QStringList>

namespace videoexport {

// The codec of the first audio stream ("aac", "pcm_s16le"); empty when there is none or the
// probe fails.
QString probe_audio_codec(const QString &media_path);

// "-c:a copy" when the container takes `codec` (or there is no sound), else the export's AAC.
QStringList audio_arguments_for(const QString &codec, const QString &container_ext);

}  // namespace videoexport
