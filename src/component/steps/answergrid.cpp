#include "component/steps/answergrid.h"

#include "utils/subtitle/srtrow.h"

#include <QSignalBlocker>
#include <QTableWidget>

namespace answergrid {

namespace {
const QColor kCorrected(40, 167, 69, 60);
}  // namespace

int lay_translations(QTableWidget &table, int column, QList<srt_row> &rows, const QList<TranslationJob::Answer> &answers)
{
    const QSignalBlocker quiet(&table);
    int last = -1;
    for (const TranslationJob::Answer &a : answers) {
        if (a.row >= table.rowCount())
            continue;
        table.setItem(a.row, column, new QTableWidgetItem(a.translation));
        if (a.row < rows.size())
            rows[a.row].translation = a.translation;
        last = a.row;
    }
    return last;
}

int lay_corrections(QTableWidget &table, int column, QList<srt_row> &rows, const QList<ProofreadStep::Correction> &answers)
{
    const QSignalBlocker quiet(&table);
    int last = -1;
    for (const ProofreadStep::Correction &c : answers) {
        // Rows cannot be split or deleted while the run lasts, so a sent row still names its grid row.
        if (c.row >= table.rowCount())
            continue;
        auto *cell = new QTableWidgetItem(c.text);
        cell->setBackground(kCorrected);
        table.setItem(c.row, column, cell);
        if (c.row < rows.size())
            rows[c.row].text = c.text;
        last = c.row;
    }
    return last;
}

void show_row(QTableWidget &table, int row, int column)
{
    if (row < 0)
        return;
    table.selectRow(row);
    if (QTableWidgetItem *cell = table.item(row, column))
        table.scrollToItem(cell);
}

}  // namespace answergrid
