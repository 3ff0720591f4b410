#pragma once

#include "server/steps/proofreadstep.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class LoadtextWidget;
class QTableWidget;
class SubtitleSaveStep;
class QWidget;
namespace srtrow {
struct srt_row;
}  // namespace srtrow

// The proofreading run as the transcription editors drive it, each with its own grid, column and
// row list: the texts sent, the run started, the answered batches laid into the grid.
namespace proofreadrun {

// The step's notices shown as the translation's are: a batch tried again after a wait as a toast
// that closes when the run ends, the wait for the service under the progress of `overlay()`.
void show_notices(ProofreadStep &step, QObject *context, std::function<LoadtextWidget *()> overlay);

// Reads the online service's key into `key`; false, with the notice shown, when none is set.
bool take_online_key(QString &key);

// The texts of `column` as request rows, with the waiting text shown in `loadtext` (made over
// `parent` on first use); nothing, with the notice shown, when the grid is empty.
std::optional<ojson::Value> begin(const QTableWidget &table, int column, LoadtextWidget *&loadtext, QWidget *parent);

// What a run needs besides the dialog's result (`result_data`) and the user's prompt.
struct Request {
    ojson::Value rows = ojson::Value::array();
    QList<ojson::Value> batches;
    int batch_size = 50;
    QString api_key;
};

// Starts the run; false, with the waiting text hidden and the notice shown, while the previous
// run is still ending.
bool start(ProofreadStep &step, const QVariantMap &result_data, const QString &correct_prompt, Request request,
           LoadtextWidget *loadtext);

// Whether an answered batch is to be laid: it has answers and the grid rows (a notice otherwise).
bool batch_wanted(const QVariantList &result, const QTableWidget &table);

// Shows `percent` and lays batch `index`'s corrections into `column` and `rows`, the last shown;
// dubbed rows whose text changed are added to `undubbed`; `save` is the page's queue of `rows`.
void lay_batch(ProofreadStep &step, int index, const QVariantList &result, double percent, QTableWidget &table,
               int column, QList<srtrow::srt_row> &rows, SubtitleSaveStep *save, LoadtextWidget *loadtext,
               QList<int> *undubbed = nullptr);

}  // namespace proofreadrun
