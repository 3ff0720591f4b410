#include "multimedia/volumeview.h"

#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/slider.h"
#include "multimedia/mediaplaybarbutton.h"
#include "multimedia/playbarbackground.h"

#include <QPainter>

VolumeView::VolumeView(QWidget *parent)
    : kit::FlyoutViewBase(parent),
      muteButton(new MediaPlayBarButton(kit::FluentIcon::VOLUME, this)),
      volumeSlider(new kit::Slider(Qt::Horizontal, this)),
      volumeLabel(new kit::CaptionLabel(QStringLiteral("30"), this))
{
    volumeSlider->setRange(0, 100);
    volumeSlider->setFixedWidth(208);
    setFixedSize(295, 64);
    muteButton->move(10, height() / 2 - muteButton->height() / 2);
    volumeSlider->move(45, 21);
}

void VolumeView::setMuted(bool isMute)
{
    if (isMute) {
        muteButton->setIcon(kit::FluentIcon::MUTE);
        muteButton->setToolTip(tr("Unmute"));
    } else {
        muteButton->setIcon(kit::FluentIcon::VOLUME);
        muteButton->setToolTip(tr("Mute"));
    }
}

void VolumeView::setVolume(int volume)
{
    volumeSlider->setValue(volume);
    const QString text = QString::number(volume);
    volumeLabel->setText(text);
    volumeLabel->adjustSize();
    const QRect bounds = volumeLabel->fontMetrics().boundingRect(text);
    volumeLabel->move(width() - 20 - bounds.width(), height() / 2 - bounds.height() / 2);
}

void VolumeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPlayBarBackground(painter, rect());
}
