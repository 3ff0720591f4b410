#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The proofreading prompt dialog that the transcription editors share: the user's prompt, the
// first vendor's models (with `llm_model` preselected) and, when asked, the glossary choice.
namespace proofreadprompt {

// The dialog's result once confirmed; the confirmed prompt then replaces `correct_prompt` and is
// stored under the settings key "correct_prompt". Nothing when it was dismissed.
std::optional<QVariantMap> ask(QString &correct_prompt, int llm_model, bool offer_glossary);

}  // namespace proofreadprompt
