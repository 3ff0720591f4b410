/*
 * Turns Unix times and durations given in seconds into display text. Times are shown in the local
 * zone, and the relative form falls back to a date once the age reaches the day limit. Only that
 * form needs the present moment, which a caller may supply in place of the app clock.
 */
#include "utils/timeutil.h"

#include "utils/clock.h"

#include <cmath>

namespace utool {

QString format_relative_time(qint64 timestamp, int max_days, const QDateTime &now_)
{
    const QDateTime now = now_.isValid() ? now_.toLocalTime() : current_date_time();
    const QDateTime target = QDateTime::fromSecsSinceEpoch(timestamp).toLocalTime();
    // Whole seconds, cut toward zero; a time in the future counts as now.
    const qint64 seconds = (now.toMSecsSinceEpoch() - target.toMSecsSinceEpoch()) / 1000;
    if (seconds < 60)
        return QStringLiteral("刚刚");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("分钟前");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("小时前");
    const qint64 days = seconds / 86400;
    // With max_days 2, an age of 47 hours reads as one day, and 48 hours already shows the date.
    if (days < max_days)
        return QString::number(days) + QStringLiteral("天前");
    if (target.date().year() == now.date().year())
        return target.toString(QStringLiteral("MM-dd HH:mm"));
    return target.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString get_ymd(double t)
{
    // Floor keeps a fractional time before 1970 from being rounded up toward zero.
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(t * 1000))).toLocalTime();
    return dt.toString(QStringLiteral("M/d HH:mm"));
}

QString format_local_datetime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// 3725.9 gives 1, 2 and 5.9, shown as "01:02:05". Hours are not wrapped at 24 and may take more
// than two digits.
QString duration_to_time(double duration)
{
    // Floor division and modulo, as the stored durations were made with.
    const auto whole = [](double v) { return static_cast<qint64>(std::trunc(v)); };
    const double h = std::floor(duration / 3600);
    // fmod takes the sign of its dividend, so adding the period and reducing again brings the
    // remainder into range. A duration of -1 thus gives hours -1, minutes 59 and seconds 59.
    const double m = std::floor(std::fmod(std::fmod(duration, 3600) + 3600, 3600) / 60);
    const double s = std::fmod(std::fmod(duration, 60) + 60, 60);
    return QStringLiteral("%1:%2:%3")
        .arg(whole(h), 2, 10, QLatin1Char('0'))
        .arg(whole(m), 2, 10, QLatin1Char('0'))
        .arg(whole(s), 2, 10, QLatin1Char('0'));
}

}  // namespace utool
