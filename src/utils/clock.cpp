/*
 * Gives the rest of the program the current time through one replaceable clock object, so a clock
 * installed by a test changes both the numeric and the calendar form.
 */
#include "utils/clock.h"

namespace {

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

qint64 unixMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(appClock().now().time_since_epoch()).count();
}

}  // namespace

Clock &appClock()
{
    static SystemClock system;
    return Seam<Clock>::get(system);
}

// 1,500,000 microseconds give 1.5; dividing as double keeps the fraction.
double unix_time() { return static_cast<double>(unixMicroseconds()) / 1e6; }

QDateTime current_date_time()
{
    using namespace std::chrono;
    const qint64 ms = duration_cast<milliseconds>(appClock().now().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}
