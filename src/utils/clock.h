#pragma once

#include "platform/seam.h"

#include <QDateTime>

#include <chrono>

// The wall clock that stamps and log ids are made from; tests install a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};

// The clock in force; by default the system's.
Clock &appClock();
using ScopedClock = ScopedSeam<Clock>;

// Unix time in seconds, the microseconds as fraction.
double unix_time();
// The same moment as a local date and time (to the millisecond).
QDateTime current_date_time();
