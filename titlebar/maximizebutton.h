#pragma once

#include "titlebar/titlebarbutton.h"

#include <QPolygonF>
#include <QRect>

// The maximise or restore glyph in device pixels at a device pixel ratio: the square (maximise)
// or front square (restore), and for restore the open path of the back square.
struct MaximizeGlyph {
    QRect square;
    QPolygonF backPath;
};
MaximizeGlyph maximizeGlyph(qreal ratio, bool isMax);

class MaximizeButton final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaximizeButton)
public:
    explicit MaximizeButton(QWidget *parent = nullptr);
    void setMaxState(bool isMax);

    // Written directly by the main window to bring back a stored maximised state unseen.
    bool _isMax = false;

protected:
    void paintEvent(QPaintEvent *e) override;
};
