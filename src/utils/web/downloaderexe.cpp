#include "utils/web/downloaderexe.h"

#include "config/devlog.h"
#include "platform/partialfile.h"
#include "utils/web/httpclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qsizetype kPiece = 8192;
}

DownloaderExe::DownloaderExe(const QString &url, const QString &save_path) : url(url), save_path(save_path)
{
    m_folder_ok = QDir().mkpath(QFileInfo(save_path).absolutePath());
}

DownloaderExe::~DownloaderExe()
{
    stopAndWait();
}

void DownloaderExe::job()
{
    bool ok = false;
    try {
        ok = _download();
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("下载出错：") + QString::fromUtf8(e.what()));
    }
    if (ok)
        emit finished(save_path);
    else
        emit down_error();
}

bool DownloaderExe::_download()
{
    if (!m_folder_ok) {
        dev_log(QStringLiteral("下载出错：无法创建目录 ") + QFileInfo(save_path).absolutePath());
        return false;
    }
    if (!isTrustedServiceUrl(url)) {
        dev_log(QStringLiteral("下载出错：只接受 https 地址 ") + url);
        return false;
    }
    dev_log(QStringLiteral("开始下载：") + url);
    // The body goes to a side file that takes the real name only once it is whole.
    const QString partPath = partialfile::path_for(save_path);
    QFile file(partPath);
    std::optional<qint64> total;
    qint64 written = 0;
    QByteArray pending;
    QString failure;

    const auto writePiece = [&](const QByteArray &piece) {
        if (file.write(piece) != piece.size()) {
            failure = QStringLiteral("写入失败: ") + file.errorString();
            return false;
        }
        written += piece.size();
        if (total && written > *total) {
            failure = QStringLiteral("内容超过声明的长度");
            return false;
        }
        if (total && *total > 0)
            emit progress(int(100.0 * double(written) / double(*total)));
        return true;
    };

    HttpClient client;
    HttpRequest req;
    req.url = url;
    req.followRedirects = true;
    // Identity transfer, so the announced length is the length of what lands in the file.
    req.acceptEncoding = false;
    req.connectTimeout = connect_timeout;
    req.stallTimeout = read_timeout;
    req.totalTimeout = total_timeout;
    req.onHeaders = [&](const HttpResponse &head) {
        if (head.status != 200)
            return false;
        const auto len = head.header("content-length");
        dev_log(QStringLiteral("开始下载==total_length：") + (len ? QString::fromLatin1(*len) : QStringLiteral("None")));
        if (len) {
            bool isNumber = false;
            total = len->toLongLong(&isNumber);
            if (!isNumber || *total < 0) {
                failure = QStringLiteral("content-length 不是数字: ") + QString::fromLatin1(*len);
                return false;
            }
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failure = QStringLiteral("无法写入 ") + partPath;
            return false;
        }
        return true;
    };
    req.onData = [&](const QByteArray &data) {
        pending += data;
        while (pending.size() >= kPiece) {
            if (!writePiece(pending.left(kPiece)))
                return false;
            pending.remove(0, kPiece);
        }
        return true;
    };
    const HttpResponse res = client.perform(req);
    bool ok = res.ok && res.status == 200 && failure.isEmpty();
    if (ok && !pending.isEmpty())
        ok = writePiece(pending);
    if (ok && total && written != *total) {
        failure = QStringLiteral("长度不符: %1 / %2").arg(written).arg(*total);
        ok = false;
    }
    const bool opened = file.isOpen();
    // The last pieces may still sit in the file's buffer; a full disk shows only when they are written out.
    if (ok && opened && !file.flush()) {
        failure = QStringLiteral("写入失败: ") + file.errorString();
        ok = false;
    }
    file.close();
    if (ok && opened) {
        QFile::remove(save_path);
        ok = QFile::rename(partPath, save_path);
        if (!ok)
            failure = QStringLiteral("无法保存到 ") + save_path;
    }
    if (!ok || !opened) {
        if (opened)
            QFile::remove(partPath);
        if (failure.isEmpty())
            failure = (res.status != 200 && res.status != 0) ? QStringLiteral("HTTP %1").arg(res.status) : res.error;
        dev_log(QStringLiteral("下载出错：") + failure);
        return false;
    }
    // A body of unknown length reports its end only.
    if (!total && written > 0)
        emit progress(100);
    return true;
}
