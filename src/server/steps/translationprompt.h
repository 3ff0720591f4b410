#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The system prompts of the translation runs. The user's prompt goes into the template first;
// then the target language and then the glossary are filled in wherever their placeholders
// stand, also inside the user's prompt and the reference text. Each placeholder is replaced in
// one pass that does not search what it inserts, so an inserted text that holds a placeholder
// cannot make the fill go on: "[shuyubiao]" inside the glossary stays as written.
namespace translationprompt {

inline const QString prompt_key = QStringLiteral("[prompt]");
inline const QString glossary_key = QStringLiteral("[shuyubiao]");
inline const QString language_key = QStringLiteral("[目标语言]");

// `text` with every target-language placeholder, then every glossary placeholder, replaced.
QString fill_placeholders(QString text, const QString &language, const QString &glossary);

// Online service: the rows go as JSON, the answer comes back as JSON. With `full_text` the
// source texts of the whole file follow under "# 全文参考". `example_text` is the source text of
// the template's example rows.
QString online(const QString &trans_prompt, const QString &language, const QString &glossary,
               const QString *full_text = nullptr, const QString &example_text = QStringLiteral("原文，保持不变"));

// The block that carries source text as reference, appended at the end of an online prompt.
QString full_text_block(const QString &text);

// The source texts of every grid row, sent whole while they fit `bound` characters (code points);
// past the bound each batch gets the whole rows around its own, up to the bound.
class FullText final {
public:
    FullText(QStringList texts, int bound);
    bool fits() const { return m_total <= m_bound; }
    qint64 characters() const { return m_total; }
    // The rows run together, with no separator.
    QString whole() const;
    // The rows around grid rows first..last (inclusive): those rows first (cut to the bound when
    // they alone exceed it), then a row before and a row after in turn while each still fits.
    QString around(int first, int last) const;

private:
    qint64 _span(int from, int to) const { return m_starts[size_t(to)] - m_starts[size_t(from)]; }
    QString _join(int from, int to) const;

    QStringList m_texts;
    std::vector<qint64> m_starts;  // characters before each row
    qint64 m_total = 0;
    qint64 m_bound = 0;
};

// The system prompt of batch `index` of a run that sends grid rows `rows` (in order, `batch_size`
// a batch) with the source texts `texts` of every grid row as reference: `base` with the whole
// text while it fits `bound`, else with the text around the batch. `cut` tells which. The result
// holds its own copies, so it may be called on any thread.
std::function<QString(int index)> prompts_with_full_text(const QString &base, const QStringList &texts, int bound,
                                                         const QList<int> &rows, int batch_size, bool *cut = nullptr);

// Local model server: one row at a time, the answer is the translation itself.
QString local(const QString &trans_prompt, const QString &language, const QString &glossary);

}  // namespace translationprompt
