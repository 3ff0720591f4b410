#pragma once

#include "server/steps/stepcontroller.h"
#include "server/steps/transcribestep.h"
#include "server/steps/translationstep.h"

#include <QString>

#include <functional>
#include <optional>

class EmptyView;
class QAbstractButton;

// What every page does the same way with a step controller: its stop button follows the step,
// its three ends reach the page's handlers, and the translation step's refusals are shown.
namespace stepbinding {

struct Ends {
    std::function<void()> done;
    std::function<void()> stopped;
    std::function<void(const QString &message)> failed;
};

// The stop button reads "正在停止" and is disabled once a stop is asked; every end, whichever way
// the run ended, gives it back `rest_text` and enables it before the page's own handler runs.
void bind(StepController &step, QObject *context, QAbstractButton &stop_button, const QString &rest_text, Ends ends);

// A transcription's reports: its texts and progress in the page's progress view, its one end to
// the page's handler of that end (a stop with the text to show).
struct TranscriptionEnds {
    std::function<void(const QString &text)> progress_text;
    std::function<void(const QString &path)> done;
    std::function<void(const QString &message)> failed;
    std::function<void(const QString &message)> stopped;
};
void bind_transcription(TranscribeStep &step, QObject *context, EmptyView &progress_view, TranscriptionEnds ends);

// The stop button of a step that asks first: "确定要<stop_text>吗？"; confirmed while the run still
// goes, the button reads "正在停止", disabled, and the run is asked to stop. A run that ends while
// the question is open closes the question: there is nothing left to stop.
void confirm_stop(StepController &step, QAbstractButton &stop_button, const QString &stop_text);

// Rows one by one move the taskbar and `show`, batches only `show`; the run's notices are shown.
// Its retry notices close when the run ends, so none stays over the page's end message. While the
// service or the local model is waited for, `show_text` is handed the progress with the waiting
// notice under it.
void bind_progress(TranslationStep &step, QObject *context, std::function<void(double percent)> show,
                   std::function<void(const QString &text)> show_text);

// The slot that shows a run's retry notices as toasts; those shown close when `step` ends.
std::function<void(const QString &text)> retry_toasts(StepController &step, QObject *context);

// The checks of a translation start that can refuse it, shown as the page shows them: the key of
// the online service (empty for the local model), or nothing when refused.
std::optional<QString> translation_start_key(TranslationStep &step, TranslationStep::Engine engine);

// Starts `run`; false, with the notice shown, when the previous run is still ending.
bool start_translation(TranslationStep &step, TranslationStep::Run &run);

}  // namespace stepbinding
