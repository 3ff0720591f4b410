#pragma once

#include <QColor>
#include <QRectF>

class QSvgRenderer;
class TitleBarButton;

// Painting shared by the added title-bar buttons.
namespace titlebar_paint {

// The largest rectangle of the given width/height ratio centred in the container.
QRectF aspectFitRect(const QRectF &container, qreal aspectRatio);

// Background of the look, then the icon fitted to its view box inside an 8-px inset.
void paintFittedIcon(TitleBarButton *button, QSvgRenderer &icon);

// Background of the look, a 16-px icon at the left and the label beside it.
void paintLabelledIcon(TitleBarButton *button, QSvgRenderer &icon, const QString &text, const QColor &textColor);

}  // namespace titlebar_paint
