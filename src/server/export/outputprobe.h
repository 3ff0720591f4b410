#pragma once

// What ffprobe reads of a finished export before it takes the output's name: ffmpeg may end well
// and still leave a file without its index (a full disk at the trailer), which no player opens.
#include <QString>

namespace videoexport {

// Empty when ffprobe reads `file` with a duration above zero and at least one stream; otherwise
// why not, as a failure text.
QString incomplete_output(const QString &file);

}  // namespace videoexport
