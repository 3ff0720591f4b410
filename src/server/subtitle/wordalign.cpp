/*
 * Gives each token of a transcript the sample times of the recognised words it corresponds to.
 * align_text_and_json flattens the tokens and the JSON words into two sequences of character ids,
 * drawn from one CharIds so that equal characters get equal ids whatever their case.
 * SequenceMatcher compares the sequences, and the index arrays built beside them lead from matched
 * characters back to tokens and times. tokenize cuts common characters by hand and leaves the rest
 * to a regular expression, whose result the shortcuts must reproduce.
 */
#include "server/subtitle/wordalign.h"

#include "formats/textlines.h"
#include "server/subtitle/sequencematcher.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>

namespace wordalign {

namespace {

const QRegularExpression &split_pattern()
{
    // The alternatives are tried in order, yet \w also covers Han. A Han character at the start of
    // a token stands alone, while a run begun by a letter takes in the Han after it: "你a" gives
    // "你" and "a", but "a你" is one token.
    static const QRegularExpression re(QStringLiteral("[\\p{Han}\\p{Hangul}]|\\w+|\\X"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Classes of the characters the tokenizer cuts without the pattern: ASCII but CR, the
// unified ideographs of the basic block, and common CJK punctuation and the ideographic space.
// None of them has a script or grapheme rule that depends on the next character.
enum class PlainClass { None, Word, Han, Other };

PlainClass plain_class(char16_t c)
{
    if (c < 0x80) {
        // CR LF is a single grapheme, so a CR must go to the pattern.
        if (c == u'\r')
            return PlainClass::None;
        const bool word = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        return word ? PlainClass::Word : PlainClass::Other;
    }
    if (c >= 0x4E00 && c <= 0x9FEF)
        return PlainClass::Han;
    static const QStringView marks = u"，。！？；：“”‘’（）【】《》、—…·～\u3000";
    return marks.contains(QChar(c)) ? PlainClass::Other : PlainClass::None;
}

// The word characters of "[^\w\p{Han}\p{Hangul}]": letters (Han and Hangul among them),
// digits and the underscore, as the regex engine's Unicode \w has them.
bool is_word_char(char32_t c)
{
    return c == u'_' || QChar::isLetterOrNumber(c);
}

// Gives each character the id of its lower-cased form, shared by both sequences.
class CharIds {
public:
    // Looks up the code point first and lower-cases only on a miss. If "A" comes first it stores
    // "a" with id 0; a later "a" misses m_byChar, finds the same text and gets 0 too. A lower-case
    // form of several characters still has one id, so the sequences keep one entry per character.
    // Ids count up from 0 without gaps, which keeps the matcher's table, sized by the range of
    // values in b, small.
    int id(char32_t c)
    {
        const auto known = m_byChar.find(c);
        if (known != m_byChar.end())
            return known->second;
        const QString key = normalize_char(QString::fromUcs4(&c, 1));
        auto found = m_byText.find(key);
        if (found == m_byText.end())
            found = m_byText.insert(key, static_cast<int>(m_byText.size()));
        m_byChar.emplace(c, found.value());
        return found.value();
    }

private:
    std::unordered_map<char32_t, int> m_byChar;
    QHash<QString, int> m_byText;
};

// Ids of the word characters of the text; punctuation, spaces and symbols drop out.
template <typename Sink>
void for_each_word_char_id(const QString &text, CharIds &ids, Sink sink)
{
    textlines::for_each_code_point(text, [&](char32_t c) {
        if (is_word_char(c))
            sink(ids.id(c));
    });
}

}  // namespace

QStringList tokenize(const QString &text)
{
    QStringList tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Characters whose class is plain and that no following character joins into a grapheme
    // are cut here; at any other character the pattern itself decides the token.
    const auto byPattern = [&] {
        // Matches at exactly offset i, with no search further on, so that no text is skipped.
        const QRegularExpressionMatch m =
            split_pattern().match(text, i, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        // Without a match one code point is taken, two units for a surrogate pair. The length must
        // never be 0, or the loop in tokenize would not end.
        const qsizetype len = m.hasMatch() ? m.capturedLength(0) : 0;
        return len > 0 ? len : (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < n ? 2 : 1);
    };
    while (i < n) {
        const char16_t c = text[i].unicode();
        qsizetype len = 0;
        switch (plain_class(c)) {
        case PlainClass::None: len = byPattern(); break;
        case PlainClass::Han: len = 1; break;
        case PlainClass::Word: {
            qsizetype j = i + 1;
            PlainClass next = PlainClass::Other;
            // Han continues a run here, as it does for \w+. In "ab,你" the run stops at the comma
            // with j = 2, giving "ab", then "," and "你".
            while (j < n && ((next = plain_class(text[j].unicode())) == PlainClass::Word || next == PlainClass::Han))
                ++j;
            // A character of no plain class may be a letter that continues the run, so the pattern
            // measures the whole run again from i.
            len = j < n && next == PlainClass::None ? byPattern() : j - i;
            break;
        }
        case PlainClass::Other:
            // The next character may be a combining mark that belongs to the same grapheme; only
            // the pattern can tell.
            len = i + 1 < n && plain_class(text[i + 1].unicode()) == PlainClass::None ? byPattern() : 1;
            break;
        }
        tokens.append(text.mid(i, len));
        i += len;
    }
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
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QStringList tokens = tokenize(text_content);
    CharIds ids;
    // aToken runs parallel to a: aToken[x] is the index of the token that character a[x] came
    // from.
    std::vector<int> a, aToken;
    for (qsizetype t = 0; t < tokens.size(); ++t)
        for_each_word_char_id(tokens[t], ids, [&](int id) {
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
        const QString text = word.toString();
        // Checked before the times, so an entry of punctuation alone may lack them without failing
        // the alignment.
        bool hasWordChar = false;
        textlines::for_each_code_point(text, [&](char32_t c) { hasWordChar = hasWordChar || is_word_char(c); });
        if (!hasWordChar)
            continue;
        const QJsonValue s = obj.value(QLatin1String("start_sample"));
        const QJsonValue e = obj.value(QLatin1String("end_sample"));
        if (!s.isDouble() || !e.isDouble())
            return fail(QStringLiteral("word entry %1 lacks 'start_sample' or 'end_sample'").arg(w));
        const std::pair<double, double> times{s.toDouble(), e.toDouble()};
        // Each character carries the times of its whole word, as there is nothing finer; bTimes
        // stays parallel to b.
        for_each_word_char_id(text, ids, [&](int id) {
            b.push_back(id);
            bTimes.push_back(times);
        });
    }

    // Every token gets an entry up front, in order, so those that match nothing, punctuation among
    // them, stay in the result without times.
    std::vector<AlignedToken> aligned(static_cast<size_t>(tokens.size()));
    for (qsizetype t = 0; t < tokens.size(); ++t)
        aligned[static_cast<size_t>(t)].token = tokens[t];

    // The third argument turns autojunk on: with 1000 characters in b, one that occurs more than
    // 11 times does not seed a match.
    const SequenceMatcher matcher(a, b, true);
    for (const SequenceMatcher::Opcode &op : matcher.get_opcodes()) {
        if (op.tag != SequenceMatcher::Tag::Equal && op.tag != SequenceMatcher::Tag::Replace)
            continue;
        // Sides of an Equal block have the same length, those of a Replace block may not. Three
        // characters against two pair the first two and leave the third without times from this
        // block.
        const int pairs = std::min(op.i2 - op.i1, op.j2 - op.j1);
        for (int k = 0; k < pairs; ++k) {
            AlignedToken &tok = aligned[static_cast<size_t>(aToken[static_cast<size_t>(op.i1 + k)])];
            const auto [ws, we] = bTimes[static_cast<size_t>(op.j1 + k)];
            // A token can meet several words, so its span grows to cover them: "hello" against
            // "hel" at 100 to 200 and "lo" at 200 to 300 gets 100 to 300.
            tok.start = tok.start ? std::min(*tok.start, ws) : ws;
            tok.end = tok.end ? std::max(*tok.end, we) : we;
        }
    }
    return aligned;
}

}  // namespace wordalign
