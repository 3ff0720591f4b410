#include "support/subtitlefixtures.h"

#include "formats/srttime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>

namespace testsupport {

QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

srtrow::srt_row subtitleRow(int row, const QString &start, const QString &end, const QString &text, const QString &translation)
{
    srtrow::srt_row r;
    r.row = row;
    r.start = start;
    r.end = end;
    r.text = text;
    r.translation = translation;
    return r;
}

QByteArray filmSrt(int cues)
{
    QByteArray film;
    for (int i = 0; i < cues; ++i)
        film += QStringLiteral("%1\n%2 --> %3\nLine %1 of a long film\n\n")
                    .arg(i + 1)
                    .arg(srttime::format_timestamp_ms(i * 2000LL), srttime::format_timestamp_ms(i * 2000LL + 1500))
                    .toUtf8();
    return film;
}

void settleBackgroundReads()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testsupport
