#include "utils/install/downmovefilethread.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/failureguard.h"
#include "platform/wholefile.h"
#include "utils/install/archivecheck.h"
#include "utils/install/customprogresscallback.h"
#include "utils/install/enginepack.h"
#include "utils/install/sevenzip.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

namespace item = records::downitem;

// Moves a file, also across volumes: a copy there is flushed and checked before it takes the
// name, so a full disk leaves the source and no cut file. Empty on success.
QString move_file(const QString &source, const QString &target)
{
    QString error;
    return platform::moveFileWhole(source, target, &error) ? QString() : error;
}

// Takes the place of a file at `target`, which stays as it was when the move fails; a folder
// there is no place for a file.
QString replace_with(const QString &source, const QString &target)
{
    const QFileInfo existing(target);
    if (existing.isDir() && !existing.isSymLink())
        return QStringLiteral("a folder stands at ") + target;
    return move_file(source, target);
}

// Moves everything below `staging` into `target`, file by file, keeping folders that are there.
QString merge_into(const QString &staging, const QString &target)
{
    if (!QDir().mkpath(target))
        return QStringLiteral("cannot create ") + target;
    const QDir root(staging);
    QDirIterator it(staging, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString destination = QDir(target).filePath(root.relativeFilePath(info.filePath()));
        if (info.isDir()) {
            if (QFileInfo(destination).isFile())
                return QStringLiteral("a file stands where a folder goes: ") + destination;
            if (!QDir().mkpath(destination))
                return QStringLiteral("cannot create ") + destination;
        } else if (const QString error = replace_with(info.filePath(), destination); !error.isEmpty()) {
            return error;
        }
    }
    return QString();
}

// The file must be the one the list names. The service's list gives no digest: such a file is
// taken as it is, an archive then checked only by 7z's own checksums while it is extracted.
// `mismatch` is set when the file was read and is not the listed one.
QString digest_refusal(const QVariantMap &it, const QString &path, bool &mismatch)
{
    const QString expected = item::sha256(it);
    if (expected.isEmpty()) {
        dev_log(QStringLiteral("the pack list names no SHA-256 for ") + path
                + QStringLiteral("; installing it on the archive's own checksums"));
        return QString();
    }
    const std::optional<QString> actual = archivecheck::sha256_of_file(path);
    if (!actual)
        return QStringLiteral("cannot read ") + path;
    if (*actual != expected) {
        // A cached file that is not the listed one would otherwise be taken again next time.
        QFile::remove(path);
        mismatch = true;
        return QStringLiteral("SHA-256 of %1 is %2, the pack list names %3").arg(path, *actual, expected);
    }
    return QString();
}

void remove_staging_folders(const QString &base)
{
    const QStringList left = QDir(base).entryList({DownMoveFileThread::kStagingPrefix + QLatin1Char('*')},
                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        utool::delete_dir(QDir(base).filePath(name));
}

}  // namespace

DownMoveFileThread::DownMoveFileThread(QObject *parent) : JobThread(parent) {}

DownMoveFileThread::~DownMoveFileThread()
{
    stopAndWait();
}

void DownMoveFileThread::job()
{
    bool ok = false;
    m_checksum_mismatch = false;
    // The dialog waits for this one report, also when the installation breaks off.
    try {
        ok = _install();
    } catch (...) {
        reportCurrentException(QStringLiteral("DownMoveFileThread::job"));
    }
    emit movefinished(ok, !ok && m_checksum_mismatch);
}

bool DownMoveFileThread::_install()
{
    const QString base = appglobal.servicedir;
    if (base.isEmpty() || !QDir().mkpath(base)) {
        dev_log(QStringLiteral("解压失败：") + QStringLiteral("no engine folder: ") + base);
        return false;
    }
    remove_staging_folders(base);
    for (int n = 0; n < downlist.size(); ++n) {
        const QVariantMap it = downlist.at(n).toMap();
        const std::optional<QString> type = item::downtype(it);
        if (!type) {
            dev_log(QStringLiteral("解压失败：") + QStringLiteral("an item without downtype"));
            return false;
        }
        if (*type != item::kInstalled)
            continue;
        if (item::tomove(it)) {
            if (_on_tomove(it) == Moved::Failed)
                return false;
            continue;
        }
        if (const QString error = _on_extract(it, n + 1); !error.isEmpty()) {
            dev_log(QStringLiteral("解压失败：") + error);
            return false;
        }
    }
    if (appglobal.app_is_exe)
        utool::delete_dir(enginepack::temp_dir());
    return true;
}

DownMoveFileThread::Moved DownMoveFileThread::_on_tomove(const QVariantMap &it)
{
    const std::optional<QString> source = item::done_path(it);
    if (!source) {
        dev_log(QStringLiteral("解压失败：") + QStringLiteral("an item without done_path"));
        return Moved::Failed;
    }
    if (!QFileInfo::exists(*source)) {
        dev_log(QStringLiteral("源文件不存在，跳过移动：") + *source);
        return Moved::Skipped;
    }
    const std::optional<QString> folder = enginepack::install_target(appglobal.servicedir, item::topath(it));
    QString refusal = folder ? digest_refusal(it, *source, m_checksum_mismatch) : QStringLiteral("topath leaves the engine folder: ") + item::topath(it);
    if (refusal.isEmpty() && !QDir().mkpath(*folder))
        refusal = QStringLiteral("cannot create ") + *folder;
    if (!refusal.isEmpty()) {
        dev_log(QStringLiteral("解压失败：") + refusal);
        return Moved::Failed;
    }
    const QString target = QDir(*folder).filePath(QFileInfo(*source).fileName());
    dev_log(QStringLiteral("移动文件：") + *source + QStringLiteral(" 到 ：") + target);
    if (const QString error = replace_with(*source, target); !error.isEmpty()) {
        dev_log(QStringLiteral("文件移动失败：") + *source + QStringLiteral(" -> ") + target + QStringLiteral("，错误：")
                + error);
        return Moved::Failed;
    }
    dev_log(QStringLiteral("文件移动成功：") + *source + QStringLiteral(" -> ") + target);
    return Moved::Done;
}

QString DownMoveFileThread::_on_extract(const QVariantMap &it, int index)
{
    const std::optional<QString> archive = item::done_path(it);
    if (!archive)
        return QStringLiteral("an item without done_path");
    const QString base = appglobal.servicedir;
    const std::optional<QString> target = enginepack::install_target(base, item::topath(it));
    if (!target)
        return QStringLiteral("topath leaves the engine folder: ") + item::topath(it);
    if (const QString refusal = digest_refusal(it, *archive, m_checksum_mismatch); !refusal.isEmpty())
        return refusal;
    dev_log(QStringLiteral("即将解压：") + *archive + QStringLiteral(" 到 ：") + *target);

    const QString password = item::password(it);
    const sevenzip::Listing listing = sevenzip::list_entries(*archive, password);
    if (!listing.ok)
        return listing.error;
    if (const QString refusal = archivecheck::unsafe_entries(listing.entries); !refusal.isEmpty())
        return refusal;

    const QString staging = QDir(base).filePath(kStagingPrefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QDir().mkpath(staging))
        return QStringLiteral("cannot create ") + staging;
    CustomProgressCallback callback(index, int(listing.entries.size()));
    QString error = sevenzip::extract_all(
        *archive, password, staging, [&callback](const QString &member) { callback.report_end(member); }, &stopFlag());
    if (error.isEmpty())
        error = archivecheck::unsafe_tree(staging);
    if (error.isEmpty())
        error = merge_into(staging, *target);
    utool::delete_dir(staging);
    if (error.isEmpty())
        dev_log(QStringLiteral("解压完成:") + *target);
    return error;
}
