/*
 * Builds a strip of small buttons and moves it over a table row, whose number it keeps in
 * current_row. Both placing methods store the row before testing whether its cell can be seen, so
 * a hidden bar may still name a row. Actions therefore get the row through row_in(), which checks
 * it against the table's present row count.
 */
#include "component/tables/rowactionbar.h"

#include "utils/messages/message.h"
#include "utils/numeric.h"

#include "kit/toolbutton.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>

RowActionBar::RowActionBar(QWidget *parent, const QList<Entry> &entries) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    for (const Entry &entry : entries) {
        auto *button = new kit::TransparentToolButton(entry.icon, this);
        button->setIconSize(QSize(13, 13));
        button->setToolTip(entry.tooltip);
        if (!entry.visible)
            button->hide();
        m_buttons.append(button);
    }
    for (kit::TransparentToolButton *button : m_buttons)
        button->setFixedSize(26, 26);
    for (kit::TransparentToolButton *button : m_buttons)
        layout->addWidget(button);
    // Hidden buttons take no room in the layout. Two visible ones give a width of 4 + 26 + 4 + 26
    // + 4 = 64.
    adjustSize();
    hide();
}

void RowActionBar::place_over_selected_row(QTableView &table)
{
    const QModelIndexList rows = table.selectionModel() ? table.selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) {
        hide();
        current_row = -1;
        return;
    }
    current_row = rows.first().row();
    const QRect rect = table.visualRect(table.model()->index(current_row, table.model()->columnCount() - 1));
    // A row partly in view keeps its bar: in a viewport 400 high, a bottom edge at 5 passes and a
    // top edge at 420 does not.
    if (!rect.isValid() || rect.bottom() < 0 || rect.top() > table.viewport()->height()) {
        hide();
        return;
    }
    _stand_over(table, rect);
}

bool RowActionBar::confirm_delete(QTableView &table, int row, const QString &message)
{
    table.selectRow(row);
    if (!showMessage(message, QStringLiteral("确认删除"), QStringLiteral("删除(Enter)"),
                     QStringLiteral("取消"), nullptr, false, true))
        return false;
    // Forgotten before the caller removes the row, after which the same number would name the next
    // one.
    hide();
    current_row = -1;
    return true;
}

int RowActionBar::row_in(const QTableView &table) const
{
    return current_row >= 0 && table.model() && current_row < table.model()->rowCount() ? current_row : -1;
}

int RowActionBar::select_row_in(QTableView &table) const
{
    const int row = row_in(table);
    if (row >= 0)
        table.selectRow(row);
    return row;
}

void RowActionBar::place_over_row(QTableView &table, int row)
{
    current_row = row;
    const QRect rect = table.visualRect(table.model()->index(row, table.model()->columnCount() - 1));
    if (!rect.isValid()) {
        hide();
        return;
    }
    _stand_over(table, rect);
}

void RowActionBar::_stand_over(QTableView &table, const QRect &rect)
{
    // visualRect() answers in viewport coordinates while the bar is moved in the table's, so the
    // headers' offset is added here.
    const QPoint topLeft = table.viewport()->mapTo(&table, rect.topLeft());
    const int right = topLeft.x() + rect.width();
    const int x = right - width() - 10;
    const int y = topLeft.y() + int(numeric::floor_div(rect.height() - height(), 2));
    move(x, y);
    show();
    raise();
}
