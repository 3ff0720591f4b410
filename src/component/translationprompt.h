#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The system prompts of the subtitle table's translation runs. The templates are ours; the
// user's prompt, the glossary and the subtitle texts are inserted in one pass over the
// template, so a placeholder written inside any of them stays as written.
namespace translationprompt {

inline const QString prompt_key = QStringLiteral("[prompt]");
inline const QString glossary_key = QStringLiteral("[shuyubiao]");
inline const QString language_key = QStringLiteral("[目标语言]");

// Replaces every placeholder of `values` found in `tmpl`, left to right; inserted texts are
// not searched again.
QString fill(const QString &tmpl, const QList<QPair<QString, QString>> &values);

// The user's prompt with its target language filled in (the default prompt names it).
QString user_prompt(const QString &trans_prompt, const QString &language);

// Online service: the rows go as JSON, the answer comes back as JSON. With `full_text` the
// source texts of the whole file follow under "# 全文参考". `example_text` is the source text of
// the template's example rows.
QString online(const QString &trans_prompt, const QString &language, const QString &glossary,
               const QString *full_text = nullptr, const QString &example_text = QStringLiteral("原文，保持不变"));

// Local model server: one row at a time, the answer is the translation itself.
QString local(const QString &trans_prompt, const QString &language, const QString &glossary);

}  // namespace translationprompt
