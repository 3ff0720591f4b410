/*
 * Measures text in display columns and divides long sentences into parts of similar length. The
 * class Words keeps the segmented words with running totals; it picks cuts by character count,
 * while split_long_sentence checks column widths and asks for more lines until they fit. The
 * chosen lines are then mapped back onto the aligned tokens by counting characters. Separately,
 * closes_group decides from punctuation where a group of tokens ends. Nothing computed is kept
 * between calls.
 */
#include "server/subtitle/sentencebuilder.h"

#include "formats/textlines.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace sentencebuilder {

namespace {

int char_width(char32_t c)
{
    if (c < 0x80)  // ASCII is narrow or neutral
        return 1;
    if (c >= 0x4E00 && c <= 0x9FFF)  // unified ideographs are wide
        return 2;
    // The lookup serves what the quick ranges miss. An ellipsis, ambiguous in width, counts 2, and
    // a half-width kana counts 1.
    const int w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH || w == U_EA_AMBIGUOUS ? 2 : 1;
}

// Character and column counts of a word, and of the white space at its ends.
struct WordInfo {
    int chars = 0;
    int width = 0;
    bool blank = true;
    int leadChars = 0, leadWidth = 0;
    int trailChars = 0, trailWidth = 0;
};

WordInfo measure(const QString &word)
{
    WordInfo w;
    std::vector<std::pair<bool, int>> cps;  // (space, width)
    textlines::for_each_code_point(word, [&cps](char32_t c) { cps.emplace_back(QChar::isSpace(c), char_width(c)); });
    w.chars = static_cast<int>(cps.size());
    for (const auto &[space, width] : cps) {
        w.width += width;
        if (!space)
            w.blank = false;
    }
    // A blank word keeps zero lead and trail counts. Words::trimmed skips such words whole and
    // never reads them.
    if (w.blank)
        return w;
    for (size_t i = 0; i < cps.size() && cps[i].first; ++i) {
        ++w.leadChars;
        w.leadWidth += cps[i].second;
    }
    for (size_t i = cps.size(); i > 0 && cps[i - 1].first; --i) {
        ++w.trailChars;
        w.trailWidth += cps[i - 1].second;
    }
    return w;
}

// Word indexes from begin up to but not including end; equal values mean an empty line.
struct Range {
    size_t begin = 0;
    size_t end = 0;
};

// The sums have one entry more than there are words, entry i being the total before word i. Words
// of 2, 3 and 1 characters give 0, 2, 5, 6, so the last two together hold 6 - 2 = 4 without a
// loop.
class Words {
public:
    explicit Words(const QStringList &words) : m_words(words)
    {
        m_info.reserve(static_cast<size_t>(words.size()));
        m_charSum.push_back(0);
        m_widthSum.push_back(0);
        for (const QString &w : words) {
            m_info.push_back(measure(w));
            m_charSum.push_back(m_charSum.back() + m_info.back().chars);
            m_widthSum.push_back(m_widthSum.back() + m_info.back().width);
        }
    }
    size_t size() const { return m_info.size(); }
    int chars(size_t i) const { return m_info[i].chars; }

    // Characters and columns of the words in r joined and trimmed.
    std::pair<long, long> trimmed(Range r) const
    {
        size_t b = r.begin, e = r.end;
        while (b < e && m_info[b].blank)
            ++b;
        while (e > b && m_info[e - 1].blank)
            --e;
        if (b == e)
            return {0, 0};
        // Once blank words at the ends are skipped, only the white space inside the first and last
        // word is left to subtract: " ab" and "c " give 3 + 2 - 1 - 1 = 3.
        long chars = m_charSum[e] - m_charSum[b] - m_info[b].leadChars - m_info[e - 1].trailChars;
        long width = m_widthSum[e] - m_widthSum[b] - m_info[b].leadWidth - m_info[e - 1].trailWidth;
        return {chars, width};
    }

    QString text(Range r) const
    {
        QString s;
        for (size_t i = r.begin; i < r.end; ++i)
            s += m_words[static_cast<qsizetype>(i)];
        return s.trimmed();
    }

    // split_count ranges; cut at the word that brings a line nearest to an equal share.
    std::vector<Range> lines(int split_count) const
    {
        std::vector<Range> out;
        size_t rest = 0;
        const size_t n = size();
        for (int k = split_count; k >= 2; --k) {
            if (rest == n)
                break;
            // The share is worked out afresh from what is left, so a line that came out long or
            // short is evened out over the later ones.
            const double target = static_cast<double>(m_charSum[n] - m_charSum[rest]) / k;
            double c = 0;
            size_t cut = 1;
            for (size_t i = 0; rest + i < n; ++i) {
                const double next = c + chars(rest + i);
                if (next >= target) {
                    // Words of 4, 4, 2 and 2 characters in two lines have a share of 6. Stopping
                    // at 4 or going on to 8 is equally near, and a tie takes the word in. The
                    // lower bound of 1 gives a line at least one word, so the loop moves on even
                    // past a very long one.
                    cut = std::abs(target - next) <= std::abs(target - c) ? i + 1 : std::max<size_t>(1, i);
                    break;
                }
                c = next;
                cut = i + 1;
            }
            out.push_back({rest, rest + cut});
            rest += cut;
        }
        if (rest < n)
            out.push_back({rest, n});
        // With fewer words than lines the rest are empty ranges, which keeps the count
        // split_text_into_lines promises.
        while (out.size() < static_cast<size_t>(split_count))
            out.push_back({n, n});
        return out;
    }

private:
    QStringList m_words;
    std::vector<WordInfo> m_info;
    std::vector<long> m_charSum;
    std::vector<long> m_widthSum;
};

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool is_ascii_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

}  // namespace

int get_visual_length(const QString &text)
{
    int n = 0;
    textlines::for_each_code_point(text, [&n](char32_t c) { n += char_width(c); });
    return n;
}

bool closes_group(const std::vector<AlignedToken> &tokens, size_t i)
{
    static const QString marks = QString::fromUtf8(",.!?:;，。！？：；…");
    const QStringView t = QStringView(tokens[i].token).trimmed();
    // A token of several marks, such as "?!", does not close a group.
    if (t.size() != 1 || !marks.contains(t[0]))
        return false;
    // A full stop that is the first or last token has no neighbour on one side and closes the
    // group. The neighbours are not trimmed, so "3 " before the stop does not count as a digit.
    if (t[0] == u'.' && i > 0 && i + 1 < tokens.size()) {
        const QString &before = tokens[i - 1].token;
        const QString &after = tokens[i + 1].token;
        if (!before.isEmpty() && !after.isEmpty() && is_ascii_digit(before.back()) && is_ascii_digit(after.front()))
            return false;
    }
    return true;
}

QStringList split_text_into_lines(const QString &text, int split_count, const WordSegmenter &segmenter)
{
    const QString trimmed = text.trimmed();
    if (split_count <= 1 || trimmed.isEmpty())
        return {trimmed};
    // The text is segmented untrimmed; white space at a line's ends is removed when the line is
    // put together.
    const Words words(segmenter.cut(text));
    QStringList out;
    for (const Range &r : words.lines(split_count))
        out.append(words.text(r));
    return out;
}

std::vector<Piece> split_long_sentence(std::span<const AlignedToken> tokens, int limit,
                                       const WordSegmenter &segmenter)
{
    qsizetype size = 0;
    for (const AlignedToken &t : tokens)
        size += t.token.size();
    QString joined;
    joined.reserve(size);
    for (const AlignedToken &t : tokens)
        joined += t.token;
    const QString full = joined.trimmed();
    const std::vector<Piece> whole{{0, tokens.size()}};
    // Up to 20 characters stay whole whatever their width: 20 ideographs take 40 columns and are
    // not split even at a limit of 30.
    if (textlines::code_point_count(full) <= 20 || get_visual_length(full) <= limit)
        return whole;

    const Words words(segmenter.cut(full));
    // A word wider than the limit never fits; past one word per line more lines add nothing.
    const int maxCount = std::max<int>(2, static_cast<int>(words.size()));
    std::vector<Range> lines;
    // Starts at two lines and adds one per round until each fits. At the highest count the last
    // division is used even if a line is still too wide.
    for (int count = 2;; ++count) {
        lines = words.lines(count);
        const bool fits = std::all_of(lines.begin(), lines.end(),
                                      [&](Range r) { return words.trimmed(r).second <= limit; });
        if (fits || count >= maxCount)
            break;
    }

    std::vector<Piece> pieces;
    size_t p = 0;
    for (const Range &line : lines) {
        const long target = words.trimmed(line).first;
        const size_t from = p;
        long taken = 0;
        // Tokens are never cut, so a line may take more than its share: for a target of 5, tokens
        // of 3 and 4 characters are both taken. Lines with no characters or no tokens left yield
        // no piece.
        while (p < tokens.size() && taken < target)
            taken += textlines::code_point_count(tokens[p++].token);
        if (p > from)
            pieces.push_back({from, p});
    }
    // The targets leave out trimmed white space while the tokens' counts include it, so tokens can
    // remain. They join the last piece, so that none is lost.
    if (p < tokens.size()) {
        if (pieces.empty())
            pieces.push_back({p, tokens.size()});
        else
            pieces.back().end = tokens.size();
    }
    return pieces;
}

}  // namespace sentencebuilder
