/*
 * Examines a downloaded archive at three moments: a digest over the whole file, rules on member
 * names and attributes before extraction, and a walk over the extracted tree afterwards. The
 * member and tree checks stop at the first objection and return it as text, with an empty string
 * for none. The tree walk looks at what is really on disk, so it does not depend on what the
 * archive's listing said.
 */
#include "utils/install/archivecheck.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace archivecheck {

namespace {

constexpr qint64 kReadPiece = 1 << 20;

// The Unix mode of the attribute text ("A -rw-r--r--"), when the archive keeps one.
QString unixMode(const QString &attributes)
{
    // "A -rw-r--r--" yields "-rw-r--r--"; attributes without such a part, like "A", yield an empty
    // string.
    static const QRegularExpression mode(QStringLiteral("(?:^|\\s)([-dlcbps][-rwxsStT]{9})(?:\\s|$)"));
    return mode.match(attributes).captured(1);
}

}  // namespace

std::optional<QString> sha256_of_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reading piece by piece keeps memory use small for large archives. An empty file skips the
    // loop and gets the digest of no bytes.
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kReadPiece);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return std::nullopt;
        hash.addData(piece);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString unsafe_entry(const sevenzip::Entry &entry)
{
    // Also matches "C:name", which has no separator after the drive.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString &path = entry.path;
    if (path.isEmpty())
        return QStringLiteral("a member without a name");
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || drive.match(path).hasMatch())
        return QStringLiteral("absolute member path: ") + path;
    // Whole parts are compared, split at both kinds of slash: "a\..\b" is refused, "a..b" is not.
    if (path.split(separators).contains(QStringLiteral("..")))
        return QStringLiteral("member path leaves the folder: ") + path;
    if (entry.link)
        return QStringLiteral("member is a link: ") + path;
    const QString mode = unixMode(entry.attributes);
    // The first letter gives the type, so "lrwxrwxrwx" is refused; without a mode this test does
    // not apply.
    if (!mode.isEmpty() && mode.at(0) != QLatin1Char('-') && mode.at(0) != QLatin1Char('d'))
        return QStringLiteral("member is a link or special file (%1): %2").arg(mode, path);
    return QString();
}

QString unsafe_entries(const QList<sevenzip::Entry> &entries)
{
    for (const sevenzip::Entry &entry : entries) {
        if (const QString reason = unsafe_entry(entry); !reason.isEmpty())
            return reason;
    }
    return QString();
}

QString unsafe_tree(const QString &folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Must come before the next test, because isFile() and isDir() follow a link and would
        // accept one that points to a plain file.
        if (info.isSymLink())
            return QStringLiteral("extracted a link: ") + info.filePath();
        if (!info.isFile() && !info.isDir())
            return QStringLiteral("extracted a special file: ") + info.filePath();
    }
    return QString();
}

}  // namespace archivecheck
