#pragma once

#include <QString>

#include <functional>

// The logger "VeskAIDatabase": lines "time - LEVEL - message" on the console of the
// developer build; tests put their own sink in place to read the lines.
namespace db_logger {

enum class Level { Info, Warning, Error, Critical };

using Sink = std::function<void(Level, const QString &message)>;

// Installs a sink (an empty one restores the console) and returns the previous one.
Sink setSink(Sink sink);

void log(Level level, const QString &message);
inline void info(const QString &m) { log(Level::Info, m); }
inline void warning(const QString &m) { log(Level::Warning, m); }
inline void error(const QString &m) { log(Level::Error, m); }
inline void critical(const QString &m) { log(Level::Critical, m); }

QString levelName(Level level);
// "2024-05-01 09:03:07,042 - INFO - message"
QString formatLine(Level level, const QString &message);

}  // namespace db_logger
