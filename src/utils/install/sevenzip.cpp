#include "utils/install/sevenzip.h"

#include "utils/media/childprocess.h"

#include <QStandardPaths>

namespace sevenzip {

namespace {

constexpr int kListTimeoutMs = 60 * 1000;
// A pack of several gigabytes unpacks in minutes; only a hung 7z reaches this.
constexpr int kExtractTimeoutMs = 60 * 60 * 1000;

// 7z asks for the password on its standard input when the archive needs one; an archive
// without one never reads it. An empty line answers an unexpected question with "wrong".
QByteArray passwordInput(const QString &password)
{
    return password.toUtf8() + '\n';
}

QString failureOf(const utool::ChildRun &run)
{
    if (!run.ended())
        return run.failure;
    QString text = QString::fromUtf8(run.errors).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(run.output).trimmed().section(QLatin1Char('\n'), -3);
    return QStringLiteral("7z exit code %1: %2").arg(run.exitCode).arg(text);
}

}  // namespace

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("7z"));
}

Listing list_entries(const QString &archive, const QString &password)
{
    Listing listing;
    const QString sevenZip = program();
    if (sevenZip.isEmpty()) {
        listing.error = QStringLiteral("the 7z program is not installed");
        return listing;
    }
    // -slt: one "Name = value" block per member; -ba: members only, no archive header block.
    const utool::ChildRun run = utool::run_child(
        sevenZip, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("-sccUTF-8"),
                   QStringLiteral("--"), archive},
        utool::ChildIo{passwordInput(password), {}}, kListTimeoutMs);
    if (!run.ok()) {
        listing.error = failureOf(run);
        return listing;
    }
    for (const QByteArray &raw : run.output.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1String("Path = ")))
            listing.entries.append({line.mid(7), QString()});
        else if (listing.entries.isEmpty())
            continue;
        // 7z archives give "Attributes", tar and others "Mode"; a link may show only as its target.
        else if (line.startsWith(QLatin1String("Attributes = ")))
            listing.entries.last().attributes = line.mid(13).trimmed();
        else if (line.startsWith(QLatin1String("Mode = ")))
            listing.entries.last().attributes += QLatin1Char(' ') + line.mid(7).trimmed();
        else if ((line.startsWith(QLatin1String("Symbolic Link = ")) || line.startsWith(QLatin1String("Hard Link = "))) &&
                 !line.section(QStringLiteral(" = "), 1).trimmed().isEmpty())
            listing.entries.last().link = true;
    }
    listing.ok = true;
    return listing;
}

QString extract_all(const QString &archive, const QString &password, const QString &folder,
                    const std::function<void(const QString &member)> &onExtracted, const std::atomic_bool *stop)
{
    const QString sevenZip = program();
    if (sevenZip.isEmpty())
        return QStringLiteral("the 7z program is not installed");
    // -bb1 names each member on its own "- " line as it is written; -bsp0: no percentage line.
    utool::ChildIo io{passwordInput(password), [&onExtracted](const QByteArray &raw) {
                          if (raw.startsWith("- ") && onExtracted)
                              onExtracted(QString::fromUtf8(raw.mid(2)));
                      }};
    const utool::ChildRun run = utool::run_child(
        sevenZip, {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-bb1"), QStringLiteral("-bsp0"),
                   QStringLiteral("-sccUTF-8"), QStringLiteral("-o") + folder, QStringLiteral("--"), archive},
        io, kExtractTimeoutMs, stop);
    return run.ok() ? QString() : failureOf(run);
}

}  // namespace sevenzip
