#pragma once

#include "server/steps/translationstep.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The parts of a translation page's start that read the same on every page: the prompt dialog,
// the checks before a run, the rows it sends and the online service's options. What differs
// between the pages (their widgets, columns and flags) comes in as values.
namespace translationstart {

// The prompt dialog: a confirmed text that `entered` turns into something non-empty and new
// replaces `prompt` and is stored under "trans_prompt".
void edit_prompt(QString &prompt, const std::function<QString(const QString &text)> &entered);

struct Checks {
    int grid_rows = 0;
    bool online = false;
    bool skip_translated = false;
    // A run's translations stand in the grid: a full re-run asks first and clears them.
    bool translated_before = false;
    std::function<void()> clear_translations;
};

// A run for the grid's rows with its engine, or nothing when a check refused it (shown as the
// pages show it). `api_key` takes the online service's key. Refusals come before any clearing.
std::optional<TranslationStep::Run> begin(TranslationStep &step, const Checks &checks, QString &api_key);

// Fills `run.rows` from the grid's rows, in order, leaving out those already translated when
// `skip_translated`, and `run.grid_texts` with every row's source; `source` is asked for every row. False, with the notice shown, when a
// skipping run finds nothing left.
bool collect_rows(TranslationStep::Run &run, bool skip_translated, const std::function<QString(int row)> &source,
                  const std::function<bool(int row)> &translated);

// The whole text sent along with each batch, within the stored bound, with the prompt's
// placeholders filled in it as in the prompt itself.
void send_full_text(TranslationStep::Run &run, QStringList texts, const QString &language, const QString &glossary);

// The online service's options of a run; `target` is the target language as its picker names it
// (a language-table title).
void set_online(TranslationStep::Run &run, int batch_size, const QString &model, const QString &api_key, bool stream,
                const QString &target);

}  // namespace translationstart
