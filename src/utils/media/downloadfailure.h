#pragma once

#include <QString>

// Why a video download failed, in the user's words, from the downloader's (yt-dlp's) English log.
namespace downloadfailure {

// The cause the log's last "ERROR:" line names (the address, the network, the site's refusal, a
// login, a full disk, ...); a general sentence with the exit code when it names none we know.
QString reason(const QString &log, int exit_code);
// The log's last "ERROR:" line, the detail shown under the reason; empty when there is none.
QString error_line(const QString &log);

}  // namespace downloadfailure
