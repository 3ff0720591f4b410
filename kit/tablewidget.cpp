#include "kit/tablewidget.h"

#include "kit/colors.h"
#include "kit/scrollarea.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QHeaderView>

namespace kit {

TableWidget::TableWidget(QWidget *parent) : QTableWidget(parent), m_smooth(new SmoothScroll(this))
{
    kit::setFont(this, 13);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    styleScrollBars(this);
    setKitStyleSheet(this, [this](bool dark) {
        const Colors c = colors(dark);
        const QColor selected = tableSelection(dark);
        return QStringLiteral(
                   "kit--TableWidget { background: transparent; color: %1; border: %2; border-radius: 6px;"
                   " outline: none; selection-background-color: %3; selection-color: %1; }"
                   "kit--TableWidget::item { padding: 0px 8px; border: none; border-bottom: 1px solid %4; }"
                   "kit--TableWidget::item:hover { background: %5; }"
                   "kit--TableWidget::item:selected { background: %3; color: %1; }"
                   "QHeaderView { background: transparent; }"
                   "QHeaderView::section { background: transparent; color: %6; border: none;"
                   " border-bottom: 1px solid %4; padding: 6px 8px; font-weight: 600; }"
                   "QTableCornerButton::section { background: transparent; border: none; }")
            .arg(qss(c.text), m_border ? QStringLiteral("1px solid %1").arg(qss(c.cardBorder)) : QStringLiteral("none"),
                 qss(selected), qss(c.separator), qss(c.subtleHover), qss(c.secondaryText));
    });
}

QColor tableSelection(bool dark)
{
    QColor selected = colors(dark).accent;
    selected.setAlpha(dark ? 70 : 40);
    return selected;
}

void TableWidget::setSmoothMode(SmoothMode mode, Qt::Orientation)
{
    m_smooth->setEnabled(mode == SmoothMode::SMOOTH);
}

SmoothMode TableWidget::smoothMode() const
{
    return m_smooth->isEnabled() ? SmoothMode::SMOOTH : SmoothMode::NO_SMOOTH;
}

void TableWidget::setBorderVisible(bool visible)
{
    m_border = visible;
    refreshKitStyleSheet(this);
}

}  // namespace kit
