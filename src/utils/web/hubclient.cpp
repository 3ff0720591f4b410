#include "utils/web/hubclient.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/web/hubdownload.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kRevision = QStringLiteral("master");

// Plain relative parts only: no empty part (a leading or doubled separator), no "." or "..".
std::optional<QStringList> relativeParts(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators);
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
    }
    return parts;
}

}  // namespace

HubClient::HubClient(QString endpoint_) : endpoint(endpoint_.isEmpty() ? appglobal.hubhost : std::move(endpoint_))
{
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
}

QString HubClient::download_url(const QString &repo_id, const QString &repo_type, const QString &file_path,
                                const QString &revision) const
{
    QStringList owner_name;
    for (const QString &part : repo_id.split(QLatin1Char('/')))
        owner_name << QString::fromLatin1(QUrl::toPercentEncoding(part));
    const QString kind = repo_type == kDataset ? QStringLiteral("datasets") : QStringLiteral("models");
    return endpoint + QStringLiteral("/api/v1/") + kind + QLatin1Char('/') + owner_name.join(QLatin1Char('/'))
        + QStringLiteral("/repo?Revision=") + QString::fromLatin1(QUrl::toPercentEncoding(revision))
        + QStringLiteral("&FilePath=") + QString::fromLatin1(QUrl::toPercentEncoding(file_path));
}

QList<QPair<QByteArray, QByteArray>> HubClient::headers() const
{
    return {{"User-Agent", "VeskAI/" + appglobal.version.toUtf8()}};
}

std::optional<QString> HubClient::cache_target(const QString &cache_dir, const QString &dataset_id,
                                               const QString &file_path)
{
    const std::optional<QStringList> id = relativeParts(dataset_id);
    const std::optional<QStringList> path = relativeParts(file_path);
    if (cache_dir.isEmpty() || !id || id->size() != 2 || !path)
        return std::nullopt;
    return QDir::cleanPath(cache_dir + QLatin1Char('/') + id->join(QLatin1Char('/')) + QLatin1Char('/')
                           + path->join(QLatin1Char('/')));
}

HubResult HubClient::dataset_file_download(const QString &dataset_id, const QString &cache_dir,
                                           const std::optional<QString> &file_path,
                                           const std::atomic<bool> &stop) const
{
    if (!file_path)
        return HubResult::failed(HubResult::Error::Failed, QStringLiteral("no file path for dataset ") + dataset_id);
    const std::optional<QString> target = cache_target(cache_dir, dataset_id, *file_path);
    if (!target)
        return HubResult::failed(HubResult::Error::Failed,
                                 QStringLiteral("not a dataset file inside the cache: %1 %2").arg(dataset_id, *file_path));
    if (QFileInfo(*target).isFile())
        return HubResult::done(*target);
    if (!QDir().mkpath(QFileInfo(*target).absolutePath()))
        return HubResult::failed(HubResult::Error::Failed, QStringLiteral("cannot create the folder of ") + *target);
    DownloadManager manager(*this, stop);
    const HubResult result = manager._download_with_resume(dataset_id, kDataset, *file_path, kRevision, *target);
    if (!result.ok())
        return result;
    // A stop also ends the call normally; the caller reads its own flag.
    return HubResult::done(*target);
}
