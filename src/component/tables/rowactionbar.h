#pragma once

#include "kit/fluenticonbase.h"

#include <QList>
#include <QString>
#include <QWidget>

class QTableView;

namespace kit {
class TransparentToolButton;
}

// The floating bar of row actions of a table: one bar per table, a child of it, moved over
// the last column of the selected row so that the cells there hold no widgets. It keeps the
// row it stands on in `current_row`; the table's row actions read it.
class RowActionBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowActionBar)
public:
    struct Entry {
        kit::IconSource icon;
        QString tooltip;
        bool visible = true;
    };

    // The table row the actions work on; -1 for none.
    int current_row = -1;

    // `current_row` when it names one of the table's rows, else -1: the row actions' check.
    int row_in(const QTableView &table) const;
    // The same row, selected in the table first when there is one.
    int select_row_in(QTableView &table) const;

    // The delete action's question: selects `row`, asks the shared danger confirmation with
    // `message` (shown as plain text) and, when the user agrees, hides the bar and forgets its
    // row; the caller then removes the row.
    bool confirm_delete(QTableView &table, int row, const QString &message);

    // Stands the bar over the last cell of the table's selected row, 10 px inside its right
    // edge and centred on the row, or hides it when nothing is selected or the row is out of
    // view vertically. The selected row is kept even while the bar is hidden.
    void place_over_selected_row(QTableView &table);
    // Takes `row` as the bar's row and stands the bar over its last cell, or hides it when
    // that cell has no place on screen; the row is kept either way.
    void place_over_row(QTableView &table, int row);

protected:
    // Builds one 26 x 26 tool button per entry, in order, then sizes the bar to them once
    // and hides it; later visibility changes do not resize it.
    RowActionBar(QWidget *parent, const QList<Entry> &entries);
    const QList<kit::TransparentToolButton *> &buttons() const { return m_buttons; }

private:
    // Moves the bar over `rect` (viewport coordinates of `table`), shows and raises it.
    void _stand_over(QTableView &table, const QRect &rect);

    QList<kit::TransparentToolButton *> m_buttons;
};
