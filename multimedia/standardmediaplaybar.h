#pragma once

#include "multimedia/mediaplaybarbase.h"

class MediaPlayBarButton;
class QHBoxLayout;
class QVBoxLayout;
namespace kit {
class CaptionLabel;
}

// Three 102-px rows: progress; elapsed and remaining time; volume, skips and play, full screen.
class StandardMediaPlayBar final : public MediaPlayBarBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandardMediaPlayBar)
public:
    explicit StandardMediaPlayBar(QWidget *parent = nullptr);

    // Seeks by the step, held within the medium.
    void skipBack(int ms);
    void skipForward(int ms);
    // h:mm:ss of a time in milliseconds; a negative time shows as 0:00:00.
    static QString _formatTime(int time);

    QVBoxLayout *vBoxLayout;
    QHBoxLayout *timeLayout;
    QHBoxLayout *buttonLayout;
    QWidget *leftButtonContainer;
    QWidget *centerButtonContainer;
    QWidget *rightButtonContainer;
    QHBoxLayout *leftButtonLayout;
    QHBoxLayout *centerButtonLayout;
    QHBoxLayout *rightButtonLayout;
    MediaPlayBarButton *skipBackButton;
    MediaPlayBarButton *skipForwardButton;
    MediaPlayBarButton *skipFullButton;
    kit::CaptionLabel *currentTimeLabel;
    kit::CaptionLabel *remainTimeLabel;

protected:
    void _onPositionChanged(int position) override;

private:
    void _initWidgets();
    void _seekTo(qint64 position);
};
