/*
 * Draws an icon over the widget's full rectangle and schedules a repaint when the icon, the fill
 * colour or the theme changes.
 */
#include "kit/iconwidget.h"

#include "kit/theme.h"

#include <QPainter>

namespace kit {

IconWidget::IconWidget(QWidget *parent) : QWidget(parent)
{
    onThemeChanged(this, [this](bool) { update(); });
}

IconWidget::IconWidget(const IconSource &icon, QWidget *parent) : IconWidget(parent) { m_icon = icon; }

void IconWidget::setIcon(const IconSource &icon)
{
    m_icon = icon;
    update();
}

void IconWidget::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void IconWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The disabled look is chosen at paint time from the widget's own enabled state.
    m_icon.paint(&painter, rect(), m_fill, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace kit
