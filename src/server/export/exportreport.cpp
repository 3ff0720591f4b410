#include "server/export/exportreport.h"

#include "json/orderedjson.h"
#include "server/export/exporttext.h"
#include "utils/errorlog.h"

#include <QRegularExpression>
#include <QStringList>

namespace videoexport::exportreport {

namespace {

// The cause of a failure stands at the end of ffmpeg's log; its start is the banner and the streams.
constexpr qsizetype kLines = 20;

QStringList lines_of(const QString &message)
{
    const std::optional<ojson::Value> parsed = ojson::loads(message.toUtf8());
    if (parsed && parsed->isArray()) {
        QStringList lines;
        for (const ojson::Value &line : parsed->items())
            lines << line.toString();
        return lines;
    }
    return message.split(QLatin1Char('\n'));
}

QString names_only(QString line)
{
    // Quoted paths may hold spaces; bare ones end at a space, a quote or a separator.
    static const QRegularExpression quoted(QStringLiteral("(['\"])/(?:[^'\"]*/)?([^'\"/]*)\\1"));
    static const QRegularExpression bare(QStringLiteral("(?<![\\w.~-])/(?:[^\\s'\",;:()/]+/)*([^\\s'\",;:()/]*)"));
    line.replace(quoted, QStringLiteral("\\1\\2\\1"));
    line.replace(bare, QStringLiteral("\\1"));
    return line;
}

}  // namespace

QString of(const QString &message)
{
    QStringList lines = lines_of(message);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > kLines)
        lines = lines.mid(lines.size() - kLines);
    for (QString &line : lines)
        line = names_only(line);
    return output_log_json(lines);
}

void send(const QString &message, const QString &label, std::source_location where)
{
    utool::up_error_log(utool::error_report(of(message), where), label);
}

}  // namespace videoexport::exportreport
