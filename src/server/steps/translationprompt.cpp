/*
 * Builds the system prompts for translation runs and fits the reference text of a file into a
 * character bound. online() and local() put the user's prompt into a template and then fill the
 * language and glossary placeholders. prompts_with_full_text() returns a function that gives the
 * prompt of each batch, with the whole text when it fits or a window from FullText::around() when
 * it does not. Lengths are counted in code points, and row ranges inside FullText are half-open.
 */
#include "server/steps/translationprompt.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace translationprompt {

namespace {

// Lines after the first are indented by eight spaces, as the prompts have always been sent.
QString indented(const QStringList &lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\n        ");
        out += lines[i];
    }
    return out;
}

// The user's prompt and the glossary, then the steps' heading: the same in both templates.
QStringList prompt_and_glossary()
{
    return {prompt_key, QString(), QStringLiteral("# 术语表"), glossary_key, QString(), QStringLiteral("# 翻译步骤")};
}

QString online_template(const QString &example_text)
{
    // Built anew on each call because the example rows carry the caller's text; the placeholders
    // are still unfilled in the result.
    return indented(QStringList{QString(), QStringLiteral("# 角色设定")} + prompt_and_glossary() + QStringList{
        QStringLiteral("先理解全文含义，再将用户输入的文本逐句翻译为：[目标语言]。将翻译后的内容填充到`translation`字段。"
                       "若术语表存在，则参考术语表。"),
        QString(),
        QStringLiteral("# EXAMPLE JSON OUTPUT:"),
        QStringLiteral("["),
        QStringLiteral("  {"),
        QStringLiteral("    \"row\": 0,"),
        QStringLiteral("    \"text\": \"%1\",").arg(example_text),
        QStringLiteral("    \"translation\": \"填充译文。\""),
        QStringLiteral("  },"),
        QStringLiteral("  {"),
        QStringLiteral("    \"row\": 1,"),
        QStringLiteral("    \"text\": \"%1\",").arg(example_text),
        QStringLiteral("    \"translation\": \"填充译文。\""),
        QStringLiteral("  }"),
        QStringLiteral("]"),
        QString(),
        QStringLiteral("# 铁律"),
        QStringLiteral("1、绝对不要包含任何 Markdown 标记（如 ```json 或 ```）"),
        QStringLiteral("2、输出格式中的`row`和`text`保持原样，严禁改变`row`和`text`字段，只填充`translation`为翻译后的内容。"),
        QStringLiteral("3、严格按照列表`row`顺序数量，不要遗漏，不要多余添加。"),
        QString(),
    });
}

const QString &local_template()
{
    // Nothing here depends on the caller, so the template is built once, on first use;
    // with_user_prompt() takes its own copy to change.
    static const QString t = indented(QStringList{
        QString(),
        QStringLiteral("# 角色设定"),
        QStringLiteral("你是一个字幕翻译助手，根据上下文，把用户给出的文本翻译成[目标语言]。准确翻译。"),
        QString(),
    } + prompt_and_glossary() + QStringList{
        QStringLiteral("先理解全文和上下文含义，再将用户输入的文本逐句翻译为：[目标语言]。将翻译后的内容直接返回，"
                       "若术语表存在，则参考术语表。"),
        QString(),
        QStringLiteral("# 铁律"),
        QStringLiteral("1、绝对不要包含任何 Markdown 标记（如 ```json 或 ```）"),
        QStringLiteral("2、只输出译文本身，不要解释、不要加引号、不要加任何前后缀。"),
        QStringLiteral("3、保留原文的语气和标点风格。"),
        QString(),
    });
    return t;
}

}  // namespace

QString fill_placeholders(QString text, const QString &language, const QString &glossary)
{
    // QString::replace resumes behind each inserted text, so neither pass can loop.
    text.replace(language_key, language);
    // The glossary goes in last, so a language placeholder inside the glossary stays as written,
    // while a glossary placeholder inside the language text would be filled.
    text.replace(glossary_key, glossary);
    return text;
}

namespace {

QString with_user_prompt(QString tmpl, const QString &trans_prompt)
{
    return tmpl.replace(prompt_key, trans_prompt);
}

}  // namespace

QString online(const QString &trans_prompt, const QString &language, const QString &glossary,
               const QString *full_text, const QString &example_text)
{
    // The user's prompt must go in before the fill, or placeholders written in it would reach the
    // model as they stand. The reference text is appended after this step, so a "[prompt]" in a
    // source row is not replaced.
    QString prompt = with_user_prompt(online_template(example_text), trans_prompt);
    if (full_text)
        prompt += full_text_block(*full_text);
    return fill_placeholders(prompt, language, glossary);
}

QString full_text_block(const QString &text)
{
    return QStringLiteral("\n\n# 全文参考\n") + text;
}

namespace {

qint64 code_points(const QString &text)
{
    // size() counts UTF-16 units, and a character outside the basic plane takes two; leaving out
    // its low half makes "a" plus one emoji count 2 instead of 3.
    qint64 n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

// The first `limit` code points of `text`, never splitting a pair.
QString first_code_points(const QString &text, qint64 limit)
{
    qsizetype i = 0;
    for (qint64 taken = 0; i < text.size() && taken < limit; ++taken)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return text.left(i);
}

}  // namespace

FullText::FullText(QStringList texts, int bound) : m_texts(std::move(texts)), m_bound(std::max(bound, 0))
{
    // Running totals let _span() measure any range with one subtraction: rows of 3, 5 and 2
    // characters give 0, 3, 8, 10, so rows 1 to 2 measure 10 - 3 = 7. The leading zero makes the
    // vector one longer than the rows.
    m_starts.reserve(size_t(m_texts.size()) + 1);
    m_starts.push_back(0);
    for (const QString &t : std::as_const(m_texts)) {
        m_total += code_points(t);
        m_starts.push_back(m_total);
    }
}

QString FullText::_join(int from, int to) const
{
    QString out;
    for (int i = from; i < to; ++i)
        out += m_texts.at(i);
    return out;
}

QString FullText::whole() const
{
    return _join(0, int(m_texts.size()));
}

std::function<QString(int index)> prompts_with_full_text(const QString &base, const QStringList &texts, int bound,
                                                         const QList<int> &rows, int batch_size, bool *cut)
{
    auto full = std::make_shared<const FullText>(texts, bound);
    if (cut)
        *cut = !full->fits();
    if (full->fits()) {
        // Joined once and returned for every index, so all batches get an identical prompt.
        // Placeholders are not filled here; base and the source text are used as given.
        const QString whole = base + full_text_block(full->whole());
        return [whole](int) { return whole; };
    }
    // Each batch's first and last grid row.
    QList<QPair<int, int>> spans;
    // A batch size of zero or less becomes 1, otherwise the loop below would not advance.
    const qsizetype size = std::max(1, batch_size);
    // Rows 2, 3, 7 in batches of two give the spans (2, 3) and (7, 7); the min keeps a short last
    // batch inside the list.
    for (qsizetype i = 0; i < rows.size(); i += size)
        spans.append({rows[i], rows[std::min(rows.size(), i + size) - 1]});
    return [full, spans, base](int index) {
        // An index past the last batch yields the span (0, 0), so the text around row 0.
        const QPair<int, int> span = spans.value(index);
        return base + full_text_block(full->around(span.first, span.second));
    };
}

QString FullText::around(int first, int last) const
{
    const int n = int(m_texts.size());
    int lo = std::clamp(first, 0, n);
    // hi is one past the last row, and clamping it to at least lo turns a reversed or outside
    // range into an empty one.
    int hi = std::clamp(last + 1, lo, n);
    if (_span(lo, hi) > m_bound)
        return first_code_points(_join(lo, hi), m_bound);
    bool grew = true;
    // Each pass tries one row before, then one after, measured with the row just added. With
    // lengths 4, 3, 2, 6, 1, a bound of 10 and row 2 asked for, row 1 makes 5, row 3 would make 11
    // and is refused, then row 0 makes 9. The next pass adds nothing and ends the loop. A refused
    // row also blocks the rows behind it, so the window stays contiguous.
    while (grew) {
        grew = false;
        if (lo > 0 && _span(lo - 1, hi) <= m_bound) {
            --lo;
            grew = true;
        }
        if (hi < n && _span(lo, hi + 1) <= m_bound) {
            ++hi;
            grew = true;
        }
    }
    return _join(lo, hi);
}

QString local(const QString &trans_prompt, const QString &language, const QString &glossary)
{
    // Same order as online(): user's prompt first, then the fill, so placeholders in that prompt
    // are replaced too.
    return fill_placeholders(with_user_prompt(local_template(), trans_prompt), language, glossary);
}

}  // namespace translationprompt
