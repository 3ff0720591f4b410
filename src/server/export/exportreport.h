#pragma once

// The crash report of a failed export: what it needs of ffmpeg's log and no more. The log names
// the user's folders (the source, the output, the style file); the report names files only.
#include <QString>

#include <source_location>

namespace videoexport::exportreport {

// The last lines of `message` (ffmpeg's log as output_log_json gives it, or a plain text), every
// absolute path in them reduced to its last name.
QString of(const QString &message);

// Sends of(message) as the error log `label`, placed at the caller.
void send(const QString &message, const QString &label, std::source_location where = std::source_location::current());

}  // namespace videoexport::exportreport
