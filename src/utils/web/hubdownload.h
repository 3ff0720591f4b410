#pragma once

#include "utils/web/hubresult.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

class HubClient;

// The first and last byte and the total size of a Content-Range answer ("bytes 5-99/100");
// total is -1 for "*". For a 416 answer ("bytes */100") first and last are -1.
struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
};
std::optional<ContentRange> parse_content_range(const QByteArray &value);

// Seconds to wait after the n-th failed attempt: 0 after the first, then backoff × 2^(n-1),
// at most 120.
double retry_wait_seconds(int failures, double backoff_factor);

// The resumable single-stream transfer of one hub file. It writes to "<target>.incomplete" and
// continues that file with a ranged request when one is there; the answer must continue it
// exactly (206 from the partial size), otherwise the file starts again from byte 0. Progress
// goes out on downmodelBus.up_pros after every written chunk; `stop` ends the transfer at once,
// also while connecting or waiting before a retry.
class DownloadManager final {
public:
    DownloadManager(const HubClient &client, const std::atomic<bool> &stop);

    int retry_count = 5;
    qint64 chunk_size = 1048576;
    double backoff_factor = 1.0;
    int connect_timeout = 30;
    int read_timeout = 60;

    // The target on completion, kHubStopped after a stop; NotFound (404) and Forbidden (403)
    // end at once, other failures are retried until retry_count retries are spent.
    HubResult _download_with_resume(const QString &repo_id, const QString &repo_type, const QString &file_path,
                                    const QString &revision, const QString &target);

    static QString partial_path(const QString &target) { return target + QStringLiteral(".incomplete"); }

private:
    struct Attempt;
    HubResult _attempt(const QString &url, const QString &file_path, const QString &target, bool *retry);
    bool _sleep_unless_stopped(double seconds) const;

    const HubClient &m_client;
    const std::atomic<bool> &m_stop;
};
