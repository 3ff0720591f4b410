/*
 * Aligns transcript tokens with timed words through the regular expressions alone. Both texts are
 * reduced to word characters and turned into ids from one shared table; the matcher's operations
 * on the id sequences then carry the words' sample times back to the tokens.
 */
#include "server/wordalign.h"

#include "server/sequencematcher.h"
#include "utils/subtitleutil.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace wordalign {

namespace {

const QRegularExpression &split_pattern()
{
    static const QRegularExpression re(QStringLiteral("[\\p{Han}\\p{Hangul}]|\\w+|\\X"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &clean_pattern()
{
    // One negated class, so the remove in cleaned drops spaces, punctuation and symbols, while
    // digits and the underscore stay.
    static const QRegularExpression re(QStringLiteral("[^\\w\\p{Han}\\p{Hangul}]"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QString cleaned(const QString &text)
{
    QString s = text;
    s.remove(clean_pattern());
    return s;
}

// Maps each lower-cased character of the text to an id shared by both sequences.
template <typename Emit>
void for_each_char_id(const QString &text, QHash<QString, int> &ids, Emit on_id)
{
    subtitleutil::for_each_code_point(text, [&](char32_t c) {
        // The key is a string because lower-casing one character may give several; they still
        // share one id. Ids are handed out from 0 in order of first appearance.
        const QString key = normalize_char(QString::fromUcs4(&c, 1));
        auto found = ids.find(key);
        if (found == ids.end())
            found = ids.insert(key, static_cast<int>(ids.size()));
        on_id(found.value());
    });
}

}  // namespace

QStringList tokenize(const QString &text)
{
    QStringList tokens;
    // \X accepts what the first two alternatives refuse, so spaces and marks become tokens of
    // their own.
    for (auto it = split_pattern().globalMatch(text); it.hasNext();)
        tokens.append(it.next().captured(0));
    return tokens;
}

QString normalize_char(const QString &ch)
{
    return ch.toLower();
}

std::optional<std::vector<AlignedToken>> align_text_and_json(const QString &text_content,
                                                             const QJsonArray &json_words,
                                                             QString *error)
{
    // The caller may pass no error pointer; the empty result alone then signals the failure.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QStringList tokens = tokenize(text_content);
    QHash<QString, int> ids;
    // Parallel arrays: the id of a character and the index of its token. A token of punctuation
    // alone adds nothing to either.
    std::vector<int> a, aToken;
    for (qsizetype t = 0; t < tokens.size(); ++t)
        for_each_char_id(cleaned(tokens[t]), ids, [&](int id) {
            a.push_back(id);
            aToken.push_back(static_cast<int>(t));
        });

    std::vector<int> b;
    std::vector<std::pair<double, double>> bTimes;
    for (qsizetype w = 0; w < json_words.size(); ++w) {
        if (!json_words[w].isObject())
            return fail(QStringLiteral("word entry %1 is not an object").arg(w));
        const QJsonObject obj = json_words[w].toObject();
        const QJsonValue word = obj.value(QLatin1String("word"));
        if (!word.isString())
            return fail(QStringLiteral("word entry %1 has no text 'word'").arg(w));
        const QString chars = cleaned(word.toString());
        // Skipped before the times are read, so a word without word characters needs none.
        if (chars.isEmpty())
            continue;
        const QJsonValue s = obj.value(QLatin1String("start_sample"));
        const QJsonValue e = obj.value(QLatin1String("end_sample"));
        if (!s.isDouble() || !e.isDouble())
            return fail(QStringLiteral("word entry %1 lacks 'start_sample' or 'end_sample'").arg(w));
        const std::pair<double, double> times{s.toDouble(), e.toDouble()};
        // All characters of a word get the full span of that word.
        for_each_char_id(chars, ids, [&](int id) {
            b.push_back(id);
            bTimes.push_back(times);
        });
    }

    std::vector<AlignedToken> aligned(static_cast<size_t>(tokens.size()));
    for (qsizetype t = 0; t < tokens.size(); ++t)
        aligned[static_cast<size_t>(t)].token = tokens[t];

    // Sequence a is the transcript and b the words, so i indexes in the operations lead to aToken
    // and j indexes to bTimes.
    const SequenceMatcher matcher(a, b, true);
    for (const SequenceMatcher::Opcode &op : matcher.get_opcodes()) {
        // Delete and Insert have characters on one side only, so there is nothing to pair.
        if (op.tag != SequenceMatcher::Tag::Equal && op.tag != SequenceMatcher::Tag::Replace)
            continue;
        // A replaced stretch is paired from its start up to the shorter side: with 4 characters
        // against 2, the last 2 get no times here.
        const int pairs = std::min(op.i2 - op.i1, op.j2 - op.j1);
        for (int k = 0; k < pairs; ++k) {
            AlignedToken &tok = aligned[static_cast<size_t>(aToken[static_cast<size_t>(op.i1 + k)])];
            const auto [ws, we] = bTimes[static_cast<size_t>(op.j1 + k)];
            // The first word met sets the span and later ones can only widen it: 500 to 900
            // followed by 900 to 1200 gives 500 to 1200.
            tok.start = tok.start ? std::min(*tok.start, ws) : ws;
            tok.end = tok.end ? std::max(*tok.end, we) : we;
        }
    }
    return aligned;
}

}  // namespace wordalign
