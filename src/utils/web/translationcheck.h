#pragma once

#include <QString>

// Whether an answer row a model sent back as a translation is one: a row that repeats its source,
// or whose text is in another language than the target (Simplified and Traditional Chinese told
// apart), is no answer, however well formed. Each row is judged on its own, so rows that rightly
// stay as they are (an address, a name, a number, sung syllables) never refuse the others.
namespace translationcheck {

// True when `text` holds nothing a translation would change: no letters, a web or mail address,
// a name (a few capitalised words), or one syllable sung over and over.
bool nothing_to_translate(const QString &text);

// Why `translation` of `source` is no translation into the language-table language `target`
// (`title` its name, for the text); empty when it is one. An empty `target`: only an unchanged
// source is refused, for a source that has something to translate.
QString row_fault(const QString &source, const QString &translation, const QString &target, const QString &title);

// True when the detector's code `detected` names the language-table language `target`
// (primary subtags, the detector's older codes and languages it cannot tell apart counted alike;
// Simplified and Traditional Chinese apart).
bool same_language(const QString &detected, const QString &target);

}  // namespace translationcheck
