#include "multimedia/mediaplaybarbutton.h"

#include "kit/tooltip.h"

MediaPlayBarButton::MediaPlayBarButton(QWidget *parent) : kit::TransparentToolButton(parent) { _postInit(); }

MediaPlayBarButton::MediaPlayBarButton(const kit::IconSource &icon, QWidget *parent)
    : kit::TransparentToolButton(parent)
{
    _postInit();
    setIcon(icon);
}

MediaPlayBarButton::MediaPlayBarButton(DeferredInit, QWidget *parent) : kit::TransparentToolButton(parent) {}

void MediaPlayBarButton::_postInit()
{
    new kit::ToolTipFilter(this, 1000);
    setFixedSize(30, 30);
    setIconSize(QSize(16, 16));
}
