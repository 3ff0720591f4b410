/*
 * Hands each message to a single process-wide sink, or formats it as a line for the developer log
 * when the sink is empty. A sink gets the level and the bare message, without time stamp.
 */
#include "utils/database/db_logger.h"

#include "config/devlog.h"

#include <QDateTime>

namespace db_logger {

namespace {

Sink &currentSink()
{
    static Sink sink;
    return sink;
}

}  // namespace

Sink setSink(Sink sink)
{
    // A moved-from std::function has no specified content, so the next line must assign it before
    // anything logs.
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void log(Level level, const QString &message)
{
    if (const Sink &sink = currentSink())
        sink(level, message);
    else
        dev_log(formatLine(level, message));
}

QString levelName(Level level)
{
    switch (level) {
    case Level::Info:
        return QStringLiteral("INFO");
    case Level::Warning:
        return QStringLiteral("WARNING");
    case Level::Error:
        return QStringLiteral("ERROR");
    case Level::Critical:
        return QStringLiteral("CRITICAL");
    }
    return QString();
}

QString formatLine(Level level, const QString &message)
{
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
    return stamp + QStringLiteral(" - ") + levelName(level) + QStringLiteral(" - ") + message;
}

}  // namespace db_logger
