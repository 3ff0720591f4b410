/*
 * Paints a slider by hand and converts between values and positions. handleRect maps the value to
 * the handle's place and valueAt does the reverse; both must use the same span and direction, or a
 * press would put the handle somewhere other than under the pointer. Painting and press handling
 * both rely on handleRect.
 */
#include "kit/slider.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace kit {
namespace {
constexpr qreal kHandle = 20;
constexpr qreal kGroove = 4;
}  // namespace

Slider::Slider(QWidget *parent) : Slider(Qt::Horizontal, parent) {}

Slider::Slider(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent)
{
    // Makes Qt repaint when the pointer enters or leaves, which the hover size of the inner dot
    // depends on.
    setAttribute(Qt::WA_Hover);
    onThemeChanged(this, [this](bool) { update(); });
}

QSize Slider::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(160, 24) : QSize(24, 160);
}

// The handle travels over the length minus its own size. At width 160 the span is 140, so value 25
// in 0..100 gives offset 35. Vertical sliders turn the ratio round to put the maximum at the top.
// An empty range gives ratio 0 instead of a division by zero.
QRectF Slider::handleRect() const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const qreal span = (horizontal ? width() : height()) - kHandle;
    const qreal ratio = maximum() > minimum() ? qreal(value() - minimum()) / (maximum() - minimum()) : 0;
    const qreal offset = horizontal ? ratio * span : (1 - ratio) * span;
    return horizontal ? QRectF(offset, (height() - kHandle) / 2, kHandle, kHandle)
                      : QRectF((width() - kHandle) / 2, offset, kHandle, kHandle);
}

int Slider::valueAt(const QPointF &pos) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const qreal span = (horizontal ? width() : height()) - kHandle;
    // Half a handle is taken off because the pointer marks the handle's centre. At width 160, x =
    // 80 gives (80 - 10) / 140 = 0.5, which is 50 in 0..100.
    qreal ratio = span > 0 ? ((horizontal ? pos.x() : pos.y()) - kHandle / 2) / span : 0;
    if (!horizontal)
        ratio = 1 - ratio;
    // The clamp catches presses in the half-handle margins at both ends, where the ratio falls
    // outside 0..1.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), qRound(std::clamp(ratio, 0.0, 1.0) * 10000), 10000);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !handleRect().contains(event->position())) {
        setValue(valueAt(event->position()));
        // Sent after setValue, so listeners find the slider already updated, and sent even if the
        // value stayed the same. A press on the handle itself does not send it.
        emit clicked(value());
    }
    QSlider::mousePressEvent(event);
}

void Slider::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF handle = handleRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    QRectF groove = horizontal ? QRectF(kHandle / 2, (height() - kGroove) / 2, width() - kHandle, kGroove)
                               : QRectF((width() - kGroove) / 2, kHandle / 2, kGroove, height() - kHandle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.track);
    painter.drawRoundedRect(groove, kGroove / 2, kGroove / 2);
    // The filled part ends at the handle's centre: it starts from the left when horizontal and
    // from the bottom, where the minimum lies, when vertical.
    QRectF filled = groove;
    if (horizontal)
        filled.setRight(handle.center().x());
    else
        filled.setTop(handle.center().y());
    painter.setBrush(c.accent);
    painter.drawRoundedRect(filled, kGroove / 2, kGroove / 2);
    // With the keyboard focus the handle's rim takes the text colour of the theme.
    painter.setPen(hasFocus() ? QPen(c.text, 2) : QPen(c.controlBorder, 1));
    painter.setBrush(isDarkTheme() ? QColor(69, 69, 69) : QColor(255, 255, 255));
    // Inset by one pixel so that the rim, up to 2 px wide, stays inside handleRect.
    painter.drawEllipse(handle.adjusted(1, 1, -1, -1));
    // The dot's diameter is 8 while held down, 12 under the pointer and 10 otherwise.
    const qreal inner = (underMouse() || isSliderDown()) ? (isSliderDown() ? 8 : 12) : 10;
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.accent);
    painter.drawEllipse(handle.center(), inner / 2, inner / 2);
}

}  // namespace kit
