#include "support/subtitlefixtures.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

srt_row subtitleRow(int row, const QString &start, const QString &end, const QString &text, const QString &translation)
{
    srt_row r;
    r.row = row;
    r.start = start;
    r.end = end;
    r.text = text;
    r.translation = translation;
    return r;
}

}  // namespace testsupport
