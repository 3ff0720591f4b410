#pragma once

#include "json/orderedjson.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether the rows a model sent back as translations are translations: a batch whose rows mostly
// repeat their source, or whose text stayed in the source's language rather than the target's, is
// no answer, however well formed its rows are, and so is one whose text is mostly not in the target
// language, whatever language it is in.
namespace translationcheck {

// Fewer rows with letters than this are not judged: a name or a number may rightly stay as it is.
constexpr int kJudgedRows = 3;

struct Verdict {
    bool ok = true;
    QList<int> rows;  // the grid rows the verdict names
    QString why;      // what is wrong with them
};

// Judges answer rows {row, text, translation}. `target` is the code of the translation's
// language in the language table and `title` its name; an empty code: the language is not judged.
Verdict judge(const QList<ojson::Value> &rows, const QString &target, const QString &title);

// True when `translations`, a batch's lines, are mostly not in the language-table language
// `target`: most lines the detector is sure of in other languages, or, when it is sure of few,
// the whole text surely so; and less than half of the whole text in the target either way.
bool foreign_batch(const QStringList &translations, const QString &target);

// True when the detector's code `detected` names the language-table language `target`
// (primary subtags, the detector's older codes and languages it cannot tell apart counted alike).
bool same_language(const QString &detected, const QString &target);

}  // namespace translationcheck
