#pragma once

#include "multimedia/mediaplaybarbutton.h"

// Shows play while stopped and pause while playing.
class PlayButton final : public MediaPlayBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayButton)
public:
    explicit PlayButton(QWidget *parent = nullptr);
    void setPlay(bool isPlay);

protected:
    void _postInit() override;
};
