#pragma once

#include "utils/media/soundplayermanager.h"

#include <QList>
#include <QUrl>

namespace testsupport {

// A preview player that keeps the sources it was given and reports its state changes the way
// Qt's player does. setState(Stopped) while playing stands for a file that played to its end.
class FakePreviewPlayer final : public PreviewPlayer {
public:
    using PreviewPlayer::PreviewPlayer;
    void setSource(const QUrl &url) override { sources << url; }
    void play() override { setState(State::Playing); }
    void stop() override { setState(State::Stopped); }
    State playbackState() const override { return m_state; }
    void setState(State s)
    {
        if (s == m_state)
            return;
        m_state = s;
        emit playbackStateChanged(s);
    }
    QList<QUrl> sources;
    State m_state = State::Stopped;
};

}  // namespace testsupport
