#pragma once

#include "kit/toolbutton.h"

// The play bar's 30 x 30 icon button. Subclasses do their set-up in _postInit, calling the
// base's first, and construct through the deferred form so the hook runs once, fully derived.
class MediaPlayBarButton : public kit::TransparentToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaPlayBarButton)
public:
    explicit MediaPlayBarButton(QWidget *parent = nullptr);
    explicit MediaPlayBarButton(const kit::IconSource &icon, QWidget *parent = nullptr);

protected:
    struct DeferredInit {};
    MediaPlayBarButton(DeferredInit, QWidget *parent);
    virtual void _postInit();
};
