#pragma once

#include <QtGlobal>

#include <memory>

class QWidget;

namespace platform {

// The progress shown on the window's taskbar entry. This desktop has no taskbar progress to
// drive, so the sink keeps the last value and state for whoever asks.
class TaskbarProgress final {
public:
    enum class State { NoProgress = 0, Indeterminate = 1, Normal = 2, Error = 4, Paused = 8 };

    // Nothing when the platform offers no taskbar object.
    static std::unique_ptr<TaskbarProgress> create();

    // Setting a value puts the entry into the normal state.
    bool setProgressValue(QWidget *window, quint64 completed, quint64 total);
    bool setProgressState(QWidget *window, State state);

    quint64 completed() const { return m_completed; }
    quint64 total() const { return m_total; }
    State state() const { return m_state; }

private:
    TaskbarProgress() = default;
    quint64 m_completed = 0;
    quint64 m_total = 0;
    State m_state = State::NoProgress;
};

}  // namespace platform
