#pragma once

#include "json/orderedjson.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the transcription view sends to the language model to proofread its subtitles, and how
// an answer row is matched to a row that was sent.
namespace proofreadrequest {

// The correction instructions with the user's prompt and the glossary (one term pair a line) put
// in; without a glossary its section stays empty rather than carrying the placeholder.
QString system_prompt(const QString &prompt, const QString &glossary);

// One request row {row, text} per source text, in order, each text without the edge marks of
// `marks` and then without surrounding white space. A row whose text is then empty is left out:
// there is nothing to correct, and a model answers it with an empty text, which no check takes.
ojson::Value request_rows(const QStringList &texts, const QString &marks);

// The grid row an answer's `row` names when it is a whole number that batch `index` (slices of
// `batch_size` request rows) really sent; nothing for any other value.
std::optional<int> sent_row(const QVariant &row, const ojson::Value &sent, int index, int batch_size);

}  // namespace proofreadrequest
