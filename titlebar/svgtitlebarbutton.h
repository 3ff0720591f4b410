#pragma once

#include "titlebar/titlebarbutton.h"

#include <QByteArray>

// Gives every "path" element of an SVG document the stroke colour; an empty result when the
// text is no well-formed XML.
QByteArray strokeSvgPaths(const QByteArray &svg, const QString &colorName);

// A title-bar button whose SVG icon is stroked in the icon colour of the current look.
class SvgTitleBarButton : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SvgTitleBarButton)
public:
    explicit SvgTitleBarButton(const QString &iconPath, QWidget *parent = nullptr);
    void setIcon(const QString &iconPath);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // The icon document as text; every paint rewrites its strokes in place.
    QByteArray _svgDom;
};
