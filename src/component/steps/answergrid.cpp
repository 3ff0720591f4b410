#include "component/steps/answergrid.h"

#include "formats/srtrow.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/subtitle/videoviewrows.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <functional>

namespace answergrid {

namespace {
const QColor kCorrected(40, 167, 69, 60);

// The list's entry takes new words, written before the grid's cells: a later comparison of the
// two sees no change, so the entry loses its clip here.
void respeak(QList<srtrow::srt_row> &rows, int row, const std::function<void(srtrow::srt_row &)> &write, QList<int> *undubbed)
{
    if (row >= rows.size())
        return;
    srtrow::srt_row &entry = rows[row];
    const QString text = entry.text;
    const std::optional<QString> translation = entry.translation;
    write(entry);
    if ((entry.text != text || entry.translation.value_or(QString()) != translation.value_or(QString()))
        && videoviewrows::undub(entry) && undubbed)
        undubbed->append(row);
}

}  // namespace

int lay_translations(QTableWidget &table, int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save,
                     const QList<TranslationJob::Answer> &answers,
                     QList<int> *undubbed)
{
    const QSignalBlocker quiet(&table);
    if (save)
        save->let_go_of_rows();
    int last = -1;
    for (const TranslationJob::Answer &a : answers) {
        if (a.row >= table.rowCount())
            continue;
        table.setItem(a.row, column, new QTableWidgetItem(a.translation));
        respeak(rows, a.row, [&a](srtrow::srt_row &entry) { entry.translation = a.translation; }, undubbed);
        last = a.row;
    }
    return last;
}

int lay_corrections(QTableWidget &table, int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save,
                    const QList<ProofreadStep::Correction> &answers,
                    QList<int> *undubbed)
{
    const QSignalBlocker quiet(&table);
    if (save)
        save->let_go_of_rows();
    int last = -1;
    for (const ProofreadStep::Correction &c : answers) {
        // Rows cannot be split or deleted while the run lasts, so a sent row still names its grid row.
        if (c.row >= table.rowCount())
            continue;
        auto *cell = new QTableWidgetItem(c.text);
        cell->setBackground(kCorrected);
        table.setItem(c.row, column, cell);
        respeak(rows, c.row, [&c](srtrow::srt_row &entry) { entry.text = c.text; }, undubbed);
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
