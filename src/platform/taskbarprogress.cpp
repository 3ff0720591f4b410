/*
 * Holds progress figures in memory only; the window is just checked for null, and a null one
 * changes nothing.
 */
#include "platform/taskbarprogress.h"

namespace platform {

std::unique_ptr<TaskbarProgress> TaskbarProgress::create()
{
    return std::unique_ptr<TaskbarProgress>(new TaskbarProgress);
}

bool TaskbarProgress::setProgressValue(QWidget *window, quint64 completed, quint64 total)
{
    if (!window)
        return false;
    m_completed = completed;
    m_total = total;
    m_state = State::Normal;
    return true;
}

bool TaskbarProgress::setProgressState(QWidget *window, State state)
{
    if (!window)
        return false;
    // The counts stay, so pausing at 30 of 100 keeps both numbers.
    m_state = state;
    return true;
}

}  // namespace platform
