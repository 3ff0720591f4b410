#pragma once

#include "kit/mediaplayerbase.h"

#include <QList>
#include <QUrl>

namespace testsupport {

// A media player that plays nothing: it keeps what it was asked and reports the positions and
// durations the test gives it. Install it with kit::setMediaPlayerFactory.
class FakeMediaPlayer final : public kit::MediaPlayerBase {
public:
    using kit::MediaPlayerBase::MediaPlayerBase;
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    int position() const override { return pos; }
    int duration() const override { return dur; }
    // With reportSeeks, the position after a seek is reported from the event loop, as a real
    // player does.
    void setPosition(int position) override
    {
        requested.append(position);
        if (reportSeeks)
            QMetaObject::invokeMethod(this, [this, position] { report(position); }, Qt::QueuedConnection);
    }
    void setSource(const QUrl &url) override { src = url; }
    QUrl source() const override { return src; }
    QMediaPlayer::MediaStatus mediaStatus() const override { return QMediaPlayer::LoadedMedia; }
    void setVideoOutput(QObject *output) override { videoOutput = output; }

    void report(int position)
    {
        pos = position;
        emit positionChanged(position);
    }
    void report(int position, int duration)
    {
        pos = position;
        dur = duration;
        emit durationChanged(duration);
        emit positionChanged(position);
    }

    bool playing = false;
    bool reportSeeks = false;
    int pos = 0;
    int dur = 0;
    QList<int> requested;
    QUrl src;
    QObject *videoOutput = nullptr;

protected:
    void _applyVolume(int) override {}
    void _applyMuted(bool) override {}
};

}  // namespace testsupport
