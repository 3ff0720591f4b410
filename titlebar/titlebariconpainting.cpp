#include "titlebar/titlebariconpainting.h"

#include "kit/theme.h"
#include "titlebar/titlebarbutton.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace titlebar_paint {

QRectF aspectFitRect(const QRectF &container, qreal aspectRatio)
{
    const qreal w = container.width();
    const qreal h = container.height();
    if (w / h > aspectRatio) {
        const qreal width = h * aspectRatio;
        return QRectF(container.left() + (w - width) / 2, container.top(), width, h);
    }
    const qreal height = w / aspectRatio;
    return QRectF(container.left(), container.top() + (h - height) / 2, w, height);
}

void paintFittedIcon(TitleBarButton *button, QSvgRenderer &icon)
{
    QPainter painter(button);
    button->_fillBackground(painter);
    const QRectF area = QRectF(button->rect()).adjusted(8, 8, -8, -8);
    if (!icon.isValid())
        return;
    const QRectF box = icon.viewBoxF();
    const qreal ratio = box.height() == 0 ? 1.0 : box.width() / box.height();
    painter.setRenderHint(QPainter::Antialiasing);
    icon.render(&painter, aspectFitRect(area, ratio));
}

void paintLabelledIcon(TitleBarButton *button, QSvgRenderer &icon, const QString &text, const QColor &textColor)
{
    QPainter painter(button);
    button->_fillBackground(painter);
    const int w = button->width();
    const int h = button->height();
    const int iconSize = std::min(h, w / 2) - 16;
    const QRectF iconRect(8, (h - iconSize) / 2, iconSize, iconSize);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (icon.isValid())
        icon.render(&painter, iconRect);
    painter.setFont(kit::withKitChineseFace(QFont(QStringLiteral("Arial"), 10, QFont::Normal)));
    painter.setPen(QPen(textColor));
    const qreal left = iconRect.right() + 8 - 5;
    painter.drawText(QRectF(left, 0, w - left - 8, h), Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace titlebar_paint
