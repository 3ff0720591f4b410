#include "utils/web/hubdownload.h"

#include "bus/downmodelbus.h"
#include "config/devlog.h"
#include "utils/media/failurecause.h"
#include "utils/web/hubclient.h"
#include "utils/web/httpclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiB = 1048576.0;
constexpr double kMaxWaitSeconds = 120.0;
constexpr int kStopSliceMs = 100;

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<qint64> contentLength(const HttpResponse &head)
{
    const std::optional<QByteArray> value = head.header("content-length");
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value->trimmed().toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

QString transportError(const HttpResponse &res, const QString &file_path)
{
    switch (res.failure) {
    case HttpFailure::Timeout:
        return QStringLiteral("Download timed out for %1: %2").arg(file_path, res.error);
    case HttpFailure::Connect:
        return QStringLiteral("Download connection failed for %1: %2").arg(file_path, res.error);
    default:
        return QStringLiteral("Download failed for %1: %2").arg(file_path, res.error);
    }
}

}  // namespace

std::optional<ContentRange> parse_content_range(const QByteArray &value)
{
    static const QRegularExpression form(QStringLiteral("^\\s*bytes\\s+(?:(\\d+)-(\\d+)|(\\*))/(\\d+|\\*)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return std::nullopt;
    ContentRange range;
    if (m.captured(3).isEmpty()) {
        range.first = m.captured(1).toLongLong();
        range.last = m.captured(2).toLongLong();
        if (range.last < range.first)
            return std::nullopt;
    }
    if (m.captured(4) != QLatin1String("*"))
        range.total = m.captured(4).toLongLong();
    return range;
}

double retry_wait_seconds(int failures, double backoff_factor)
{
    if (failures <= 1)
        return 0;
    return std::min(kMaxWaitSeconds, backoff_factor * std::pow(2.0, failures - 1));
}

DownloadManager::DownloadManager(const HubClient &client, const std::atomic<bool> &stop)
    : m_client(client), m_stop(stop)
{
}

bool DownloadManager::_sleep_unless_stopped(double seconds) const
{
    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(seconds * 1000);
    while (clock.elapsed() < total) {
        if (m_stop.load())
            return false;
        QThread::msleep(std::min<qint64>(kStopSliceMs, total - clock.elapsed()));
    }
    return !m_stop.load();
}

HubResult DownloadManager::_download_with_resume(const QString &repo_id, const QString &repo_type,
                                                 const QString &file_path, const QString &revision,
                                                 const QString &target)
{
    const QString url = m_client.download_url(repo_id, repo_type, file_path, revision);
    for (int failures = 0;;) {
        bool retry = false;
        const HubResult result = _attempt(url, file_path, target, &retry);
        if (!retry)
            return result;
        ++failures;
        if (failures > retry_count) {
            return HubResult::failed(HubResult::Error::Failed,
                                     QStringLiteral("Download of %1 failed after %2 retries: %3")
                                         .arg(file_path)
                                         .arg(retry_count)
                                         .arg(result.message));
        }
        dev_log(QStringLiteral("Download failed for %1: %2, will retry").arg(file_path, result.message));
        if (!_sleep_unless_stopped(retry_wait_seconds(failures, backoff_factor)))
            return HubResult::done(kHubStopped);
    }
}

// One request: what it wrote, and why it ended where it ended.
struct DownloadManager::Attempt {
    QFile file;
    qint64 existing = 0;
    qint64 bytes = 0;
    std::optional<qint64> total;
    QByteArray pending;
    QString failure;
    QString cause;  // of a write failure, in the user's words
    HubResult::Error fatal = HubResult::Error::None;
    bool restartFromZero = false;
    bool alreadyComplete = false;
    bool stopped = false;
};

HubResult DownloadManager::_attempt(const QString &url, const QString &file_path, const QString &target, bool *retry)
{
    const QString part = partial_path(target);
    Attempt a;
    const QFileInfo partInfo(part);
    a.existing = partInfo.isFile() ? partInfo.size() : 0;
    a.file.setFileName(part);

    HttpRequest req;
    req.url = url;
    req.headers = m_client.headers();
    req.addHeader("X-Request-ID", QUuid::createUuid().toString(QUuid::Id128).toLatin1());
    if (a.existing > 0) {
        req.addHeader("Range", "bytes=" + QByteArray::number(a.existing) + '-');
        dev_log(QStringLiteral("Resuming download from byte %1").arg(a.existing));
    }
    // Identity transfer: byte offsets of the file, not of an encoded body.
    req.acceptEncoding = false;
    req.followRedirects = true;
    req.connectTimeout = connect_timeout;
    req.stallTimeout = read_timeout;
    req.cancel = &m_stop;

    const QString label = fileName(file_path);
    const auto report = [&] {
        if (a.total && *a.total > 0) {
            const double percent = double(a.bytes) / double(*a.total) * 100.0;
            emit downmodelBus.up_pros(QString::asprintf("%.2f", percent), QString::asprintf("%.2f", a.bytes / kMiB),
                                      QString::asprintf("%.2f", *a.total / kMiB));
            dev_log(QStringLiteral("%1 下载进度: %2% (%3/%4 B)")
                        .arg(label, QString::asprintf("%.2f", percent))
                        .arg(a.bytes)
                        .arg(*a.total));
        } else {
            dev_log(QStringLiteral("%1 已下载: %2 B").arg(label).arg(a.bytes));
        }
    };
    // A full disk, a size limit or a refusal stays so on the next attempt: said at once, not retried.
    const auto writeFailed = [&] {
        a.failure = QStringLiteral("cannot write %1: %2").arg(part, a.file.errorString());
        a.cause = failurecause::of(a.failure, target);
        if (!a.cause.isEmpty())
            a.fatal = HubResult::Error::Failed;
    };
    const auto writeChunk = [&](const QByteArray &chunk) {
        if (m_stop.load()) {
            a.stopped = true;
            return false;
        }
        // A write the disk takes only in part is written on, so the one that fails tells why.
        for (qint64 written = 0; written < chunk.size();) {
            const qint64 n = a.file.write(chunk.constData() + written, chunk.size() - written);
            if (n <= 0) {
                writeFailed();
                return false;
            }
            written += n;
        }
        a.bytes += chunk.size();
        if (a.total && a.bytes > *a.total) {
            a.failure = QStringLiteral("more bytes than the %1 announced for %2").arg(*a.total).arg(file_path);
            a.restartFromZero = true;
            return false;
        }
        report();
        return true;
    };

    req.onHeaders = [&](const HttpResponse &head) {
        const std::optional<qint64> length = contentLength(head);
        switch (head.status) {
        case 404:
            a.fatal = HubResult::Error::NotFound;
            a.failure = QStringLiteral("File not found on the hub: ") + file_path;
            return false;
        case 403:
            a.fatal = HubResult::Error::Forbidden;
            a.failure = QStringLiteral("Access to the file refused: ") + file_path;
            return false;
        case 416: {
            // Nothing left to send: the partial file is complete when the server's size is its size.
            const auto range = parse_content_range(head.header("content-range").value_or(QByteArray()));
            if (a.existing > 0 && range && range->total == a.existing)
                a.alreadyComplete = true;
            else {
                a.failure = QStringLiteral("range not satisfiable for a partial file of %1 bytes").arg(a.existing);
                a.restartFromZero = true;
            }
            return false;
        }
        case 206: {
            const auto range = parse_content_range(head.header("content-range").value_or(QByteArray()));
            const bool continues = range && range->first == a.existing && range->last >= range->first
                && (!length || *length == range->last - range->first + 1);
            if (!continues) {
                a.failure = QStringLiteral("the answer's range %1 does not continue the partial file of %2 bytes")
                                .arg(QString::fromLatin1(head.header("content-range").value_or("none")))
                                .arg(a.existing);
                a.restartFromZero = true;
                return false;
            }
            a.total = range->total >= 0 ? std::optional<qint64>(range->total) : std::nullopt;
            if (!a.total && length)
                a.total = a.existing + *length;
            a.bytes = a.existing;
            if (!a.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                a.failure = QStringLiteral("cannot open %1: %2").arg(part, a.file.errorString());
                return false;
            }
            return true;
        }
        case 200:
            a.total = length;
            a.existing = 0;
            a.bytes = 0;
            if (!a.file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                a.failure = QStringLiteral("cannot open %1: %2").arg(part, a.file.errorString());
                return false;
            }
            return true;
        default:
            a.failure = QStringLiteral("HTTP %1 for %2").arg(head.status).arg(file_path);
            return false;
        }
    };
    req.onData = [&](const QByteArray &piece) {
        a.pending += piece;
        while (a.pending.size() >= chunk_size) {
            if (!writeChunk(a.pending.left(chunk_size)))
                return false;
            a.pending.remove(0, chunk_size);
        }
        return true;
    };

    HttpClient client;
    const HttpResponse res = client.perform(req);
    const auto retryWith = [&](const QString &message) {
        a.file.close();
        if (a.restartFromZero)
            QFile::remove(part);
        *retry = true;
        return HubResult::failed(HubResult::Error::Failed, message);
    };
    const auto fatal = [&] {
        a.file.close();
        HubResult failed = HubResult::failed(a.fatal, a.failure);
        failed.cause = a.cause;
        return failed;
    };

    if (a.stopped || (m_stop.load() && !res.ok)) {
        a.file.close();
        return HubResult::done(kHubStopped);
    }
    if (a.fatal != HubResult::Error::None)
        return fatal();
    if (a.alreadyComplete) {
        a.bytes = a.existing;
        a.total = a.existing;
        report();
    } else {
        if (!a.failure.isEmpty())
            return retryWith(a.failure);
        if (!res.ok)
            return retryWith(a.file.isOpen() ? res.error : transportError(res, file_path));
        if (!a.pending.isEmpty() && !writeChunk(a.pending)) {
            a.file.close();
            if (a.stopped)
                return HubResult::done(kHubStopped);
            if (a.fatal != HubResult::Error::None)
                return fatal();
            return retryWith(a.failure);
        }
        if (!a.file.flush()) {
            writeFailed();
            if (a.fatal != HubResult::Error::None)
                return fatal();
            return retryWith(a.failure);
        }
        a.file.close();
        if (a.total && a.bytes != *a.total)
            return retryWith(QStringLiteral("the answer ended after %1 of %2 bytes").arg(a.bytes).arg(*a.total));
    }
    a.file.close();
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return retryWith(QStringLiteral("cannot replace ") + target);
    if (!QFile::rename(part, target))
        return retryWith(QStringLiteral("cannot move %1 to %2").arg(part, target));
    dev_log(QStringLiteral("Downloaded: ") + target);
    return HubResult::done(target);
}
