#include "support/subtitlecorpus.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

QString missingSubtitleCorpus()
{
    const QString dir = QDir::cleanPath(QStringLiteral(VESK_SHARED_SUBTITLES));
    if (QFileInfo(dir + QStringLiteral("/expected.json")).isFile())
        return QString();
    return QStringLiteral("the shared subtitle files are missing: put expected.json and corpus/ in %1, "
                          "or name their folder with the CMake setting VESK_SHARED_SUBTITLES")
        .arg(dir);
}

bool subtitleCorpusRequired()
{
    return qEnvironmentVariable("VESK_REQUIRE_SHARED_SUBTITLES") == QLatin1String("1");
}

QString subtitleCorpusDir()
{
    if (const QString missing = missingSubtitleCorpus(); !missing.isEmpty())
        qFatal("%s", qPrintable(missing));
    return QDir(QStringLiteral(VESK_SHARED_SUBTITLES)).absolutePath();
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
