/*
 * Corrects subtitle text by matching it against a reference script and overwriting what differs.
 * fix_subtitles turns both texts into lists of integer keys and remembers for each cue key the
 * cell it came from, so that the matcher's opcodes can be applied to those cells. Cells without a
 * key, such as punctuation between characters, stay out of the match and keep their place. The
 * cells are then joined back into lines, put into a copy of the cues and written out in one go.
 */
#include "server/subtitle/scriptcorrect.h"

#include "config/devlog.h"
#include "formats/srtexport.h"
#include "formats/srtfile.h"
#include "server/subtitle/sequencematcher.h"
#include "utils/media/fileutil.h"
#include "utils/subtitle/subtitleutil.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

// One shared instance is enough: the class has no data members, so a call leaves nothing behind
// for the next.
const SrtAlignUtilsTool utils_align_srt;

namespace {

bool is_strip_space(char32_t c)
{
    // 0x1C to 0x20 takes in four control separators along with the plain space. The zero-width
    // space 0x200B lies just past the 0x2000 range and counts as text.
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
           || c == 0x3000;
}

// The text less the white space at its end (a cue's text starts right after its time line).
QString right_stripped(const QString &s)
{
    const std::u32string u = s.toStdU32String();
    size_t e = u.size();
    // Only the end is stripped, so leading white space survives. A text of nothing but white space
    // becomes empty.
    while (e > 0 && is_strip_space(u[e - 1]))
        --e;
    return QString::fromStdU32String(u.substr(0, e));
}

// Where a key of the subtitle side came from: the cue, the line in it and the cell in that line.
// Entry i belongs to key i, so the two lists must grow together.
struct Position {
    size_t block, line, slot;
};

// A cue as lines of cells, each cell one character or, for a spaced script, one word. Correction
// empties cells but never removes them, because the stored positions would then point at the wrong
// ones.
struct WorkBlock {
    std::vector<std::vector<QString>> line_chars;
};

QStringList split_words(const QString &text)
{
    QStringList words;
    QString current;
    for (char32_t c : text.toStdU32String()) {
        if (is_strip_space(c)) {
            // A run of white space yields no empty words. The exchange hands over the finished
            // word and leaves an empty string for the next.
            if (!current.isEmpty())
                words.append(std::exchange(current, QString()));
        } else {
            current += QString::fromUcs4(&c, 1);
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

// A script with no Han or kana and at least two words between white space is corrected word by
// word: its spaces are meaningful, and the character rule would cut and join its words.
bool words_spaced(const QString &script)
{
    // One such character anywhere is enough to have the whole script matched by character, however
    // many spaced words surround it.
    static const QRegularExpression unspaced(QStringLiteral("[\\p{Han}\\p{Hiragana}\\p{Katakana}]"));
    if (script.contains(unspaced))
        return false;
    int words = 0;
    // A token of marks alone does not count: "Hello -" holds one word and is still matched by
    // character.
    for (const QString &word : split_words(script))
        if (!SrtAlignUtilsTool::clean_punctuation(word).isEmpty() && ++words == 2)
            return true;
    return false;
}

}  // namespace

bool SrtAlignUtilsTool::is_ignored(char32_t c)
{
    if (c >= 0x4E00 && c <= 0x9FFF)  // ideographs, most of a Chinese text
        return false;
    static const std::u32string marks = U"，。！？；：“”‘’（）【】《》、—…·～";
    // The four ASCII ranges go around the digits and letters, which are therefore kept. The
    // apostrophe and the underscore fall inside them and are ignored.
    return is_strip_space(c) || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
           || (c >= 0x7B && c <= 0x7E) || marks.find(c) != std::u32string::npos;
}

// White space goes as well as marks: "Don't go!" becomes "Dontgo".
QString SrtAlignUtilsTool::clean_punctuation(const QString &text)
{
    std::u32string out;
    for (char32_t c : text.toStdU32String())
        if (!is_ignored(c))
            out.push_back(c);
    return QString::fromStdU32String(out);
}

std::vector<QStringList> SrtAlignUtilsTool::parse_srt(const QList<srtrow::srt_row> &cues)
{
    // One entry per cue in the same order, even for an empty text. fix_subtitles relies on this
    // when it writes the texts back by index.
    std::vector<QStringList> out;
    out.reserve(size_t(cues.size()));
    for (const srtrow::srt_row &cue : cues)
        out.push_back(subtitleutil::split_lines(right_stripped(cue.text)));
    return out;
}

ScriptCorrectResult SrtAlignUtilsTool::fix_subtitles(const QList<srtrow::srt_row> &cues, const QString &script_path,
                                                     const QString &output_path) const
{
    ScriptCorrectResult result;
    const std::optional<QString> read = utool::read_utf8_file(script_path, &result.error);
    if (!read)
        return result;
    const QString script = *read;

    // The units compared: characters of the cleaned script, or for a spaced script its words (a
    // word's key is its text without ignored characters, case-folded; a token of marks alone
    // stays with the word before it, or the first word).
    const bool by_word = words_spaced(script);
    QHash<QString, int> keyIds;
    const auto keyId = [&keyIds](const QString &key) {
        const auto found = keyIds.constFind(key);
        // Each new key gets the next number from 0, so "the cat the" becomes 0, 1, 0. Script and
        // cues must share this map, or equal words would get different numbers.
        return found != keyIds.cend() ? *found : *keyIds.insert(key, int(keyIds.size()));
    };
    // "Hello," and "hello" share the key "hello", so case and marks do not hinder a match.
    const auto wordKey = [](const QString &word) { return clean_punctuation(word).toCaseFolded(); };
    std::vector<int> scriptSide;
    QStringList scriptUnits;
    if (by_word) {
        QString leading;
        for (const QString &word : split_words(script)) {
            const QString key = wordKey(word);
            // For "- Hi , Bob" the units are "- Hi ," and "Bob". Joining the marks to a neighbour
            // keeps scriptUnits as long as scriptSide, so an opcode's index fits both.
            if (key.isEmpty()) {
                if (scriptUnits.isEmpty())
                    leading += word + u' ';
                else
                    scriptUnits.last() += u' ' + word;
                continue;
            }
            scriptSide.push_back(keyId(key));
            scriptUnits.append(std::exchange(leading, QString()) + word);
        }
    } else {
        for (char32_t c : clean_punctuation(script).toStdU32String()) {
            // Here the code point itself is the key, so capital and small letters count as
            // different.
            scriptSide.push_back(static_cast<int>(c));
            scriptUnits.append(QString::fromUcs4(&c, 1));
        }
    }

    std::vector<WorkBlock> work;
    std::vector<int> subtitleSide;
    std::vector<Position> positions;
    for (const QStringList &text_lines : parse_srt(cues)) {
        WorkBlock w;
        for (const QString &line : text_lines) {
            std::vector<QString> cells;
            if (by_word) {
                for (const QString &word : split_words(line)) {
                    if (const QString key = wordKey(word); !key.isEmpty()) {
                        subtitleSide.push_back(keyId(key));
                        // The three sizes are the indexes this cell is about to get, so the
                        // position must be stored before the cell, its line and its cue are
                        // appended.
                        positions.push_back({work.size(), w.line_chars.size(), cells.size()});
                    }
                    cells.push_back(word);
                }
            } else {
                for (char32_t c : line.toStdU32String()) {
                    if (!is_ignored(c)) {
                        subtitleSide.push_back(static_cast<int>(c));
                        positions.push_back({work.size(), w.line_chars.size(), cells.size()});
                    }
                    cells.push_back(QString::fromUcs4(&c, 1));
                }
            }
            w.line_chars.push_back(std::move(cells));
        }
        work.push_back(std::move(w));
    }

    // Gives the cell behind key i of the subtitle side. The reference stays valid because the work
    // list no longer grows.
    const auto slotAt = [&](int i) -> QString & {
        const Position &p = positions[static_cast<size_t>(i)];
        return work[p.block].line_chars[p.line][p.slot];
    };
    const auto scriptText = [&](int from, int to) {
        return scriptUnits.mid(from, to - from).join(by_word ? QStringLiteral(" ") : QString());
    };
    const auto takeEach = [&](int i1, int j1, int n) {
        for (int k = 0; k < n; ++k) {
            const QString wanted = scriptUnits[j1 + k];
            QString &slot = slotAt(i1 + k);
            // Only a cell that really changes counts as a correction.
            if (slot != wanted) {
                slot = wanted;
                ++result.corrections;
            }
        }
    };

    // The cues are the first sequence: an opcode's i range indexes positions and its j range
    // scriptUnits.
    const SequenceMatcher matcher(subtitleSide, scriptSide, false);
    for (const SequenceMatcher::Opcode &op : matcher.get_opcodes()) {
        const int n = op.i2 - op.i1;
        const int m = op.j2 - op.j1;
        // Words that match still take the script's spelling: its case and its punctuation.
        if (op.tag == SequenceMatcher::Tag::Equal && by_word)
            takeEach(op.i1, op.j1, n);
        // Text found only in the cues is kept, and text found only in the script is not inserted.
        if (op.tag != SequenceMatcher::Tag::Replace)
            continue;
        if (n == m) {
            // Uneven stretches are replaced only when short: 2 cells against 4 units give the
            // first cell unit 1 and the second units 2 to 4, while 4 against 2 fill two cells and
            // empty the other two. Either counts as one correction. A stretch of 9, or lengths of
            // 1 and 5, leaves the cue's text as it was.
            takeEach(op.i1, op.j1, n);
        } else if (std::abs(n - m) <= 3 && std::max(n, m) <= 8) {
            const int c = std::min(n, m);
            for (int k = 0; k < c - 1; ++k)
                slotAt(op.i1 + k) = scriptText(op.j1 + k, op.j1 + k + 1);
            slotAt(op.i1 + c - 1) = scriptText(op.j1 + c - 1, op.j2);
            for (int k = op.i1 + c; k < op.i2; ++k)
                slotAt(k).clear();
            ++result.corrections;
        }
    }

    QList<srtrow::srt_row> corrected = cues;
    for (size_t i = 0; i < work.size(); ++i) {
        QStringList lines;
        for (const std::vector<QString> &cells : work[i].line_chars) {
            QStringList kept;
            // Emptied cells are dropped before the join, or a spaced script would leave double
            // spaces. A line that lost all its cells stays as an empty line.
            for (const QString &s : cells)
                if (!s.isEmpty())
                    kept.append(s);
            lines.append(kept.join(by_word ? QStringLiteral(" ") : QString()));
        }
        corrected[qsizetype(i)].text = lines.join(u'\n');
    }
    // Without a cue the file still holds its one line end, as the aligned file always ends.
    const srtfile::WriteResult written = srtfile::write_bytes(
        output_path, corrected.isEmpty() ? QByteArray("\r\n")
                                         : srtexport::build_crlf_utf8(corrected, QStringLiteral("srt"), QString()));
    if (!written.ok) {
        // On a failed write the correction count remains set although ok is false, so callers must
        // go by ok.
        result.error = QStringLiteral("%1: %2").arg(output_path, written.error);
        return result;
    }
    dev_log(QStringLiteral("修复完成！共修正 %1 处差异。").arg(result.corrections));
    dev_log(QStringLiteral("输出文件已保存至: ") + output_path);
    result.ok = true;
    result.path = output_path;
    return result;
}
