#pragma once

#include "server/steps/subtitlesavestep.h"

#include <QTest>

namespace testsupport {

// The wait of a flush whose deadline a test does not check: the real close wait is a bound a
// loaded machine can outlast, this one only a write that hangs.
inline constexpr int kFlushWaitMs = 60000;

// Nothing is queued or under way: every save asked for so far is on disk and reported.
inline bool savesSettled(const SubtitleSaveStep &step)
{
    return !step.pending() && !step.running();
}

// A save that an action asks for, perhaps later (once a background read or a run has ended):
// marked before the action, it has landed once a write handed to the writer after the mark has
// ended and nothing is queued or under way. A wait for the settled queue alone passes at once
// while the request is still to come.
class SaveMark {
public:
    explicit SaveMark(const SubtitleSaveStep &step) : m_step(&step), m_writes(step.writes()) {}

    [[nodiscard]] bool landed(int timeout_ms = 10000) const
    {
        return QTest::qWaitFor([this] { return m_step->writes() > m_writes && savesSettled(*m_step); }, timeout_ms);
    }

private:
    const SubtitleSaveStep *m_step;
    int m_writes;
};

// While it lives, a change made after a write stays queued until the page lets it go (a flush,
// a close, a discard), however slowly the machine runs: the queue's interval is a minute.
class HeldSaves {
public:
    HeldSaves() = default;
    HeldSaves(const HeldSaves &) = delete;
    HeldSaves &operator=(const HeldSaves &) = delete;

private:
    SubtitleSaveWaits m_pace{60000};
    ScopedSubtitleSaveWaits m_scope{m_pace};
};

}  // namespace testsupport
