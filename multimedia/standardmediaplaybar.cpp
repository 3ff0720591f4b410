#include "multimedia/standardmediaplaybar.h"

#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/slider.h"
#include "multimedia/playbutton.h"
#include "multimedia/volumebutton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

StandardMediaPlayBar::StandardMediaPlayBar(QWidget *parent)
    : MediaPlayBarBase(parent),
      vBoxLayout(new QVBoxLayout(this)),
      timeLayout(new QHBoxLayout),
      buttonLayout(new QHBoxLayout),
      leftButtonContainer(new QWidget),
      centerButtonContainer(new QWidget),
      rightButtonContainer(new QWidget),
      leftButtonLayout(new QHBoxLayout(leftButtonContainer)),
      centerButtonLayout(new QHBoxLayout(centerButtonContainer)),
      rightButtonLayout(new QHBoxLayout(rightButtonContainer)),
      skipBackButton(new MediaPlayBarButton(kit::FluentIcon::SKIP_BACK, this)),
      skipForwardButton(new MediaPlayBarButton(kit::FluentIcon::SKIP_FORWARD, this)),
      skipFullButton(new MediaPlayBarButton(kit::FluentIcon::FULL_SCREEN, this)),
      currentTimeLabel(new kit::CaptionLabel(QStringLiteral("0:00:00"), this)),
      remainTimeLabel(new kit::CaptionLabel(QStringLiteral("0:00:00"), this))
{
    _initWidgets();
}

void StandardMediaPlayBar::_initWidgets()
{
    setFixedHeight(102);
    vBoxLayout->setSpacing(6);
    vBoxLayout->setContentsMargins(5, 9, 5, 9);
    vBoxLayout->addWidget(progressSlider, 1, Qt::AlignTop);

    vBoxLayout->addLayout(timeLayout);
    timeLayout->setContentsMargins(10, 0, 10, 0);
    timeLayout->addWidget(currentTimeLabel, 0, Qt::AlignLeft);
    timeLayout->addWidget(remainTimeLabel, 0, Qt::AlignRight);

    vBoxLayout->addStretch(1);
    vBoxLayout->addLayout(buttonLayout, 1);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    leftButtonLayout->setContentsMargins(4, 0, 0, 0);
    centerButtonLayout->setContentsMargins(0, 0, 0, 0);
    rightButtonLayout->setContentsMargins(0, 0, 4, 0);

    leftButtonLayout->addWidget(volumeButton, 0, Qt::AlignLeft);
    centerButtonLayout->addWidget(skipBackButton);
    centerButtonLayout->addWidget(playButton);
    centerButtonLayout->addWidget(skipForwardButton);
    rightButtonLayout->addWidget(skipFullButton);

    buttonLayout->addWidget(leftButtonContainer, 0, Qt::AlignLeft);
    buttonLayout->addWidget(centerButtonContainer, 0, Qt::AlignHCenter);
    buttonLayout->addWidget(rightButtonContainer, 0, Qt::AlignRight);

    setMediaPlayer(kit::createMediaPlayer(this));
    connect(skipBackButton, &QAbstractButton::clicked, this, [this] { skipBack(10000); });
    connect(skipForwardButton, &QAbstractButton::clicked, this, [this] { skipForward(30000); });
}

void StandardMediaPlayBar::_seekTo(qint64 position)
{
    // A seek before the start or past the end lands on that end; while the length is not
    // known yet (0) only the start bounds it.
    const qint64 end = player->duration();
    const qint64 target = end > 0 ? std::clamp<qint64>(position, 0, end) : std::max<qint64>(position, 0);
    player->setPosition(static_cast<int>(target));
}

void StandardMediaPlayBar::skipBack(int ms) { _seekTo(qint64(player->position()) - ms); }
void StandardMediaPlayBar::skipForward(int ms) { _seekTo(qint64(player->position()) + ms); }

void StandardMediaPlayBar::_onPositionChanged(int position)
{
    MediaPlayBarBase::_onPositionChanged(position);
    currentTimeLabel->setText(_formatTime(position));
    remainTimeLabel->setText(_formatTime(player->duration() - position));
}

QString StandardMediaPlayBar::_formatTime(int time)
{
    const int t = std::max(0, time) / 1000;
    const int s = t % 60;
    const int m = (t / 60) % 60;
    const int h = t / 3600;
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}
