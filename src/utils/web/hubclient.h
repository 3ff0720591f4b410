#pragma once

#include "utils/web/hubresult.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <optional>

// The model hub's download client: the address of a file of a dataset, the base request
// headers, and the download of one dataset file into a cache folder.
class HubClient final {
public:
    // `endpoint`: the hub's base address (appglobal.hubhost by default).
    explicit HubClient(QString endpoint = QString());

    QString endpoint;

    // Repository type of a dataset.
    static inline const QString kDataset = QStringLiteral("dataset");

    QString download_url(const QString &repo_id, const QString &repo_type, const QString &file_path,
                         const QString &revision) const;
    QList<QPair<QByteArray, QByteArray>> headers() const;

    // Downloads one file of a dataset into `cache_dir` (revision "master"). A file that is there
    // already is returned at once; otherwise the resumable transfer fetches it, continuing a
    // partial file left by an earlier run, and stops when `stop` turns true (value kHubStopped).
    HubResult dataset_file_download(const QString &dataset_id, const QString &cache_dir,
                                    const std::optional<QString> &file_path, const std::atomic<bool> &stop) const;

    // Where a dataset file is kept in the cache: <cache>/<owner>/<name>/<path>. Nothing when the
    // id or the path would lead outside the cache (absolute, "..", empty parts): both come from
    // the web service's list.
    static std::optional<QString> cache_target(const QString &cache_dir, const QString &dataset_id,
                                               const QString &file_path);
};
