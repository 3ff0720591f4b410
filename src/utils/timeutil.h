#pragma once

#include <QDateTime>
#include <QString>

namespace utool {

// The age of a Unix time as "刚刚", "N分钟前", "N小时前", "N天前", or its date from `max_days` days on
// ("MM-dd HH:mm" in the current year, else "yyyy-MM-dd HH:mm"). `now` is the app clock by default.
QString format_relative_time(qint64 timestamp, int max_days = 2, const QDateTime &now = QDateTime());

// "M/d HH:mm" of a Unix time, local; offered.
QString get_ymd(double t);
// "yyyy-MM-dd HH:mm:ss" of a Unix time in seconds, local.
QString format_local_datetime(qint64 seconds);
// "HH:MM:SS" of a duration in seconds, each part at least two digits; offered.
QString duration_to_time(double duration);

}  // namespace utool
