#include "support/subtitlecorpus.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

QString subtitleCorpusDir()
{
    const QString dir = QStringLiteral(VESK_SHARED_SUBTITLES);
    if (!QFileInfo(dir + QStringLiteral("/expected.json")).isFile())
        qFatal("the shared subtitle files are missing: %s/expected.json (configure VESK_SHARED_SUBTITLES)",
               qPrintable(dir));
    return QDir(dir).absolutePath();
}

QString corpusText(const QString &text)
{
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    for (QString &line : lines) {
        qsizetype n = line.size();
        while (n > 0 && line[n - 1].isSpace())
            --n;
        line.truncate(n);
    }
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

QStringList describedCues(const QList<CorpusCue> &cues)
{
    QStringList out;
    for (const CorpusCue &c : cues)
        out.append(QStringLiteral("%1 %2 %3").arg(c.start).arg(c.end).arg(c.text));
    return out;
}

}  // namespace testsupport
