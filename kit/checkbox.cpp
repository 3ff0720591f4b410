/*
 * Paints a check box by hand from the current theme's colour roles instead of through the widget
 * style. The size hint and the click area are overridden to fit that layout: box on the left, a
 * gap, then the text. QCheckBox still keeps the state, which the painting reads back.
 */
#include "kit/checkbox.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/theme.h"

#include <QPainter>

namespace kit {
namespace {
constexpr int kBox = 18;
constexpr int kGap = 8;
}  // namespace

CheckBox::CheckBox(QWidget *parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    kit::setFont(this, 14);
    // Makes Qt repaint on enter and leave; without it the underMouse() test in paintEvent() would
    // show late.
    setAttribute(Qt::WA_Hover);
    onThemeChanged(this, [this](bool) { update(); });
}

QSize CheckBox::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = text().isEmpty() ? 0 : kGap + fm.horizontalAdvance(text());
    // A 50 px wide text gives 18 + 2 + 8 + 50 = 78 px.
    return {kBox + 2 + textWidth, std::max(kBox + 4, fm.height() + 4)};
}

// The whole widget takes clicks, including empty space beside the text.
bool CheckBox::hitButton(const QPoint &pos) const { return rect().contains(pos); }

void CheckBox::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The path is 17 px wide and the 1 px pen adds half a pixel on either side, which makes kBox.
    // At height 22 the top lies at 2.5, so the line falls on whole pixels.
    const QRectF box(1.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    const bool hover = underMouse();
    if (checkState() == Qt::Unchecked) {
        painter.setPen(QPen(c.secondaryText, 1));
        painter.setBrush(hover ? c.subtleHover : c.control);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover ? c.accentHover : c.accent);
    }
    painter.drawRoundedRect(box, 4, 4);
    if (checkState() == Qt::Checked) {
        FluentIcon::ACCEPT.render(&painter, box.adjusted(2, 2, -2, -2), Theme::Auto, c.onAccent);
    } else if (checkState() == Qt::PartiallyChecked) {
        painter.setPen(QPen(c.onAccent, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(box.left() + 5, box.center().y()), QPointF(box.right() - 5, box.center().y()));
    }
    if (hasFocus()) {
        // The focus frame around box and text, in the text colour of the theme.
        painter.setPen(QPen(c.text, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    painter.setPen(c.text);
    painter.drawText(QRectF(box.right() + kGap, 0, width() - box.right() - kGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace kit
