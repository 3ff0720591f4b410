#pragma once

#include "server/steps/proofreadstep.h"
#include "server/steps/translationjob.h"

#include <QList>

class QTableWidget;
class SubtitleSaveStep;
namespace srtrow {
struct srt_row;
}  // namespace srtrow

// Lays a step's answers into an editor's grid and its row list, with the grid's signals held,
// and shows the last row written.
namespace answergrid {

// A row whose words change loses its dubbed clip (videoviewrows::undub); those that had been dubbed
// are added to `undubbed`. The rows change in place: `save`, the page's queue that may share them,
// lets go of them first, so the change copies no row.
// Translations into `column`; the last row written, or -1.
int lay_translations(QTableWidget &table, int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save,
                     const QList<TranslationJob::Answer> &answers,
                     QList<int> *undubbed = nullptr);
// Corrected source texts into `column`, tinted as corrected; the last row written, or -1.
int lay_corrections(QTableWidget &table, int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save,
                    const QList<ProofreadStep::Correction> &answers,
                    QList<int> *undubbed = nullptr);
// Selects `row` and scrolls to its cell in `column`; nothing for -1.
void show_row(QTableWidget &table, int row, int column);

}  // namespace answergrid
