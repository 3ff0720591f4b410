#pragma once

#include "server/steps/stepcontroller.h"
#include "server/steps/translationstep.h"

#include <QString>

#include <functional>
#include <optional>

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

// Rows one by one move the taskbar and `show`, batches only `show`; the run's notices are shown.
void bind_progress(TranslationStep &step, QObject *context, std::function<void(double percent)> show);

// The checks of a translation start that can refuse it, shown as the page shows them: the key of
// the online service (empty for the local model), or nothing when refused.
std::optional<QString> translation_start_key(TranslationStep &step, TranslationStep::Engine engine);

// Starts `run`; false, with the notice shown, when the previous run is still ending.
bool start_translation(TranslationStep &step, TranslationStep::Run &run);

}  // namespace stepbinding
