#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Turns the event loop until `done()` holds (a background read has filled a grid, a write has
// ended), for at most `seconds`; whether it holds. A benchmark that measures what a page does
// with its rows waits for them this way, and fails (SkipWithError) when they never came.
template <typename Done>
bool wait_until(Done done, int seconds = 120)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > qint64(seconds) * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The wait of a flush whose time is not measured, before a check of what it wrote: the editors'
// close wait is a bound a loaded machine can outlast, this one only a write that hangs.
constexpr int kFlushWaitMs = 120000;
