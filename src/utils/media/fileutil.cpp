/*
 * Reads, replaces, copies and deletes files, with helpers for MD5 text, size text and the
 * clipboard. Deletion takes one path: delete_dir and delete_file check what the path names,
 * removeTree walks a folder, and withRetry performs each removal and logs the ones that still
 * fail. Atomic writes and whole copies are handed to the platform layer. The functions share no
 * state and can be called in any order.
 */
#include "utils/media/fileutil.h"

#include "platform/atomicfile.h"
#include "platform/wholefile.h"

#include "config/devlog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <filesystem>

namespace utool {

std::optional<QString> read_utf8_file(const QString &path, QString *error, Bom bom)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringDecoder utf8(QStringConverter::Utf8, bom == Bom::Keep ? QStringConverter::Flag::ConvertInitialBom
                                                                 : QStringConverter::Flag::Default);
    QString text = utf8.decode(file.readAll());
    // Bad bytes do not stop the decoder, it puts replacement characters in their place; only this
    // test turns them into a failure.
    if (utf8.hasError()) {
        if (error)
            *error = QStringLiteral("%1: not valid UTF-8").arg(path);
        return std::nullopt;
    }
    return text;
}

// An MD5 digest has 16 bytes, hence 32 hex digits. An OpenSSL set up without MD5 makes EVP_Digest
// fail, and the result is then empty.
QString get_md5(const QString &value)
{
    const QByteArray data = value.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &len, EVP_md5(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), static_cast<int>(len)).toHex());
}

namespace {

constexpr QFileDevice::Permissions kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner;

void logFailure(const QString &entry, const QString &reason)
{
    dev_log(QStringLiteral("删除失败：") + entry + QStringLiteral(" (") + reason + QStringLiteral(")"));
}

// Removing an entry needs a writable parent here (the read-only attribute of the original lives on the
// folder), so a failed removal makes both the entry and its folder writable, then tries once more.
template <typename Op>
bool withRetry(const QFileInfo &entry, Op op, const QString &what)
{
    if (op())
        return true;
    const QString parent = entry.absolutePath();
    // The owner's bits are added to those already set, so the rights of group and others stay as
    // they are.
    QFile::setPermissions(parent, QFile::permissions(parent) | kOwnerAll);
    // setPermissions follows a link and would change its target, so for a link only the parent
    // folder is opened up.
    if (!entry.isSymLink())
        QFile::setPermissions(entry.absoluteFilePath(), QFile::permissions(entry.absoluteFilePath()) | kOwnerAll);
    if (op())
        return true;
    logFailure(entry.absoluteFilePath(), what);
    return false;
}

// Works depth first, because rmdir takes only an empty folder. An entry that cannot be removed is
// logged and the walk goes on; the rmdir of the folders above it then fails and is logged as well.
void removeTree(const QFileInfo &dirInfo)
{
    const QString dirPath = dirInfo.absoluteFilePath();
    const auto list = [&] {
        // Hidden and System bring in dot files, sockets and dangling links; one left unlisted
        // would make the final rmdir fail.
        return QDir(dirPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    QFileInfoList entries = list();
    // A folder that may not be read lists as empty, just like one with nothing in it. isReadable
    // tells the two apart, and only the unreadable one gets new permissions and a second listing.
    if (entries.isEmpty() && !QDir(dirPath).isReadable()) {
        QFile::setPermissions(dirPath, QFile::permissions(dirPath) | kOwnerAll);
        entries = list();
        if (!QDir(dirPath).isReadable())
            logFailure(dirPath, QStringLiteral("cannot list the folder"));
    }
    for (const QFileInfo &entry : entries) {
        const QString p = entry.absoluteFilePath();
        // isDir follows links and is true for a link to a folder, so the second test is what keeps
        // the walk out of the link's target.
        if (entry.isDir() && !entry.isSymLink()) {
            removeTree(entry);
        } else {
            // A link (to a folder or a file) goes as a link; its target stays.
            withRetry(entry, [&] { return QFile::remove(p); }, QStringLiteral("cannot remove the file"));
        }
    }
    withRetry(dirInfo, [&] { return QDir().rmdir(dirPath); }, QStringLiteral("cannot remove the folder"));
}

}  // namespace

void delete_dir(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        dev_log(QStringLiteral("目录不存在：") + path);
        return;
    }
    dev_log(QStringLiteral("正在强制删除：") + path);
    // The path itself must be a real folder: a link given here is refused, while links found
    // inside the tree are removed.
    if (info.isSymLink() || !info.isDir())
        logFailure(info.absoluteFilePath(), QStringLiteral("not a folder"));
    else
        removeTree(info);
    dev_log(QStringLiteral("删除完成。"));
}

void delete_file(const QString &path)
{
    if (path.isEmpty()) {
        dev_log(QStringLiteral("delete_file删除文件 文件为空：") + path);
        return;
    }
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one; the isSymLink test lets such a link
    // through to be removed.
    if (!info.exists() && !info.isSymLink()) {
        dev_log(QStringLiteral("delete_file删除文件 文件不存在：") + path);
        return;
    }
    if (info.isDir() && !info.isSymLink()) {
        dev_log(QStringLiteral("delete_file删除文件错误：") + path + QStringLiteral(" 是一个目录，请使用 delete_dir 函数。"));
        return;
    }
    dev_log(QStringLiteral("正在强制删除：") + path);
    if (withRetry(info, [&] { return QFile::remove(path); }, QStringLiteral("cannot remove the file")))
        dev_log(QStringLiteral("删除完成。"));
}

bool save_file_atomically(const QString &path, const QByteArray &content, QString *error)
{
    return platform::replaceFileAtomically(path, content, error);
}

bool move_file_over(const QString &from, const QString &to, QString *error)
{
    std::error_code failed;
    // Unlike QFile::rename, this replaces an existing `to`; between two volumes it fails instead
    // of copying.
    std::filesystem::rename(from.toStdString(), to.toStdString(), failed);
    if (failed && error)
        *error = QString::fromStdString(failed.message());
    return !failed;
}

bool copy_with_times(const QString &source, const QString &target, QString *error)
{
    // Through the program's partial file beside the target, checked whole before it takes the name.
    if (!platform::copyFileWhole(source, target, error))
        return false;
    // The result speaks for the content alone, which is complete by now; a time that cannot be set
    // does not make it false.
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite)) {
        const QFileInfo info(source);
        for (const auto kind : {QFileDevice::FileAccessTime, QFileDevice::FileModificationTime})
            copy.setFileTime(info.fileTime(kind), kind);
    }
    return true;
}

// 1610612736 bytes give gb = 1.5 and "1.50 GB"; 12582912 bytes give gb of about 0.012 and so
// "12.00 MB". A missing file has size 0 and reads "0.00 MB".
QString convert_file_size(const QString &file_path)
{
    const double size = static_cast<double>(QFileInfo(file_path).size());
    const double gb = size / 1073741824.0;
    if (gb >= 1)
        return QString::asprintf("%.2f GB", gb);
    return QString::asprintf("%.2f MB", size / 1048576.0);
}

void onSlienCopy(const QString &value)
{
    // The clipboard needs an application object; without one the call does nothing.
    if (!qGuiApp)
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(value);
}

bool names_file(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace utool
