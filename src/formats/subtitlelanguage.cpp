#include "formats/subtitlelanguage.h"

#include "config/devlog.h"
#include "formats/langdetect.h"
#include "formats/srttags.h"
#include "formats/textlines.h"

#include <algorithm>
#include <map>
#include <optional>

namespace subtitlelanguage {

namespace {

constexpr int kNoScript = -1;
// Japanese and Korean lines hold Han characters too: kana or Hangul name their script.
constexpr int kJapanese = QChar::ScriptCount + 1;
constexpr int kKorean = QChar::ScriptCount + 2;

// A line's words without its markup: styling tags and ASS override blocks ("{\\fn...}") are no
// text, and their letters say nothing of the line's language.
QString words_of(const QString &line)
{
    // Most lines hold no markup: they are shared, not copied, as every line of a film is read.
    if (!line.contains(u'<') && !line.contains(u"{\\"))
        return line;
    QString plain = srttags::plain(line);
    for (qsizetype open = plain.indexOf(u"{\\"); open >= 0; open = plain.indexOf(u"{\\", open)) {
        const qsizetype close = plain.indexOf(u'}', open);
        if (close < 0)
            break;
        plain.remove(open, close + 1 - open);
    }
    return plain;
}

// The script most of a line's words are in; kNoScript for digits, punctuation and symbols. A Han,
// kana or Hangul character counts as a word, a run of letters of an alphabet as one: Latin names
// in a Chinese line do not outvote its Chinese.
int line_script(const QString &line)
{
    std::map<int, int> counts;
    bool kana = false, hangul = false;
    int previous = kNoScript;
    textlines::for_each_code_point(words_of(line), [&](char32_t c) {
        if (!QChar::isLetter(c)) {
            previous = kNoScript;
            return;
        }
        const QChar::Script script = QChar::script(c);
        kana = kana || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
        hangul = hangul || script == QChar::Script_Hangul;
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            return;
        const bool syllabic = script == QChar::Script_Han || script == QChar::Script_Hiragana
            || script == QChar::Script_Katakana || script == QChar::Script_Hangul;
        if (syllabic || script != previous)
            ++counts[script];
        previous = script;
    });
    if (kana)
        return kJapanese;
    if (hangul)
        return kKorean;
    // On a tie Han wins: a Chinese character is a word, a Latin word a name beside it.
    int best = kNoScript, most = 0;
    for (const auto &[script, count] : counts) {
        if (count > most || (count == most && script == QChar::Script_Han)) {
            best = script;
            most = count;
        }
    }
    return best;
}

// The script a language is written in, by its code in the language table; kNoScript for a code
// not known here.
int language_script(const QString &code)
{
    static const std::map<QString, int> scripts = [] {
        std::map<QString, int> m;
        for (const char *c : {"zh-cn", "zh-tw", "Cantonese"})
            m[QString::fromLatin1(c)] = QChar::Script_Han;
        m[QStringLiteral("ja")] = kJapanese;
        m[QStringLiteral("ko")] = kKorean;
        for (const char *c : {"ru", "uk", "bg", "sr", "mn"})
            m[QString::fromLatin1(c)] = QChar::Script_Cyrillic;
        for (const char *c : {"ar", "ur", "fa"})
            m[QString::fromLatin1(c)] = QChar::Script_Arabic;
        for (const char *c : {"hi", "mr"})
            m[QString::fromLatin1(c)] = QChar::Script_Devanagari;
        m[QStringLiteral("th")] = QChar::Script_Thai;
        m[QStringLiteral("he")] = QChar::Script_Hebrew;
        m[QStringLiteral("el")] = QChar::Script_Greek;
        m[QStringLiteral("ta")] = QChar::Script_Tamil;
        for (const char *c : {"en", "vi", "fr", "pt", "es", "id", "de", "tr", "it", "pl", "tl", "ms", "sw", "nl", "ro",
                              "hu", "cs", "sv", "da", "fi", "sk", "no", "hr", "ca", "lt", "sl", "lv", "et", "af", "gl", "cy"})
            m[QString::fromLatin1(c)] = QChar::Script_Latin;
        return m;
    }();
    const auto found = scripts.find(code);
    return found == scripts.end() ? kNoScript : found->second;
}

// The runs of a cue's lines by script: a line without one joins the run it stands in (or the
// first run). Each run is {script, first line, line count}.
struct Run {
    int script;
    qsizetype from;
    qsizetype count;
};
QList<Run> script_runs(const QStringList &lines)
{
    QList<Run> runs;
    qsizetype leading = 0;  // lines without a script before the first run
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int script = line_script(lines[i]);
        if (script == kNoScript) {
            if (runs.isEmpty())
                ++leading;
            else
                ++runs.last().count;
        } else if (!runs.isEmpty() && runs.last().script == script) {
            ++runs.last().count;
        } else {
            runs.append({script, runs.isEmpty() ? 0 : i, runs.isEmpty() ? leading + 1 : 1});
        }
    }
    return runs;
}

QString joined(const QStringList &lines, qsizetype from, qsizetype count, QStringView separator = u"\n")
{
    return lines.mid(from, count).join(separator);
}

// The two parts of a cue of two lines or more: its two script runs, else line 1 and the rest.
struct Parts {
    QString first;
    QString second;
};
Parts two_parts(const QStringList &lines, QStringView separator = u"\n")
{
    const QList<Run> runs = script_runs(lines);
    if (runs.size() == 2)
        return {joined(lines, 0, runs[0].count, separator), joined(lines, runs[1].from, runs[1].count, separator)};
    return {lines.first(), joined(lines, 1, lines.size() - 1, separator)};
}

// The languages of the two parts of the cues of two lines or more that are not in two scripts,
// until the first parts pass 50 characters. A cue of one line met on the way makes the file
// monolingual, as a line of one language says nothing else; so does a file of one such cue,
// whose wrapped sentence would read as two languages as readily.
int sampled_language(const QList<QStringList> &cue_lines)
{
    QString a, b;
    qsizetype sampled = 0;
    for (const QStringList &lines : cue_lines) {
        if (lines.isEmpty() || script_runs(lines).size() == 2)
            continue;
        if (lines.size() < 2)
            return Monolingual;
        const Parts parts = two_parts(lines, u"");
        a += words_of(parts.first);
        b += words_of(parts.second);
        ++sampled;
        if (textlines::code_point_count(a) > 50)
            break;
    }
    if (sampled < 2 && sampled == std::count_if(cue_lines.cbegin(), cue_lines.cend(), [](const QStringList &l) { return !l.isEmpty(); }))
        return Monolingual;
    if (a.isEmpty())
        return Monolingual;
    return check_same_language(a, b);
}

// The pair of scripts most of the file's two-script cues are in, translation first, and whether
// they make it bilingual: at least half the cues with letters hold lines in both. A few credit
// cues in two scripts do not ("Перевод: Иван" over "Subtitles: Ivan").
struct ScriptPair {
    int first = kNoScript;
    int second = kNoScript;
    bool most_cues = false;
};
ScriptPair script_pair(const QList<QStringList> &cue_lines)
{
    std::map<std::pair<int, int>, qsizetype> pairs;
    qsizetype lettered = 0;
    for (const QStringList &lines : cue_lines) {
        const QList<Run> runs = script_runs(lines);
        lettered += !runs.isEmpty();
        if (runs.size() == 2)
            ++pairs[{runs[0].script, runs[1].script}];
    }
    ScriptPair out;
    qsizetype most = 0;
    for (const auto &[pair, count] : pairs) {
        if (count > most) {
            most = count;
            out.first = pair.first;
            out.second = pair.second;
        }
    }
    if (out.first == kNoScript)
        return out;
    const auto in_pair = pairs.find({out.second, out.first});
    const qsizetype both = most + (in_pair == pairs.end() ? 0 : in_pair->second);
    out.most_cues = both * 2 >= lettered;
    return out;
}

// A cue split between the columns keeps its markup whole in each: a tag opened in the first part
// and closed in the second ("<i>中文" / "English</i>") is closed at the end of the first part and
// opened again at the start of the second, so neither column holds half a pair.
// The parts are given and returned top first: `translation` above `text`.
CueParts balanced(QString translation, QString text)
{
    struct Open {
        srttags::Piece::Kind kind;
        QString tag;   // as written
        QString name;  // lower case
    };
    QList<Open> open;
    srttags::scan(translation, [&open](const srttags::Piece &p) {
        if (p.kind == srttags::Piece::Kind::Text || p.name.isEmpty())
            return;
        const QString name = p.name.toString().toLower();
        if (!p.closing) {
            open.append({p.kind, p.text.toString(), name});
            return;
        }
        for (qsizetype k = open.size() - 1; k >= 0; --k)
            if (open[k].name == name) {
                open.remove(k, open.size() - k);
                break;
            }
    });
    // Only pairs the second part closes: markup left open by the file stays as written.
    QList<QString> closed_later;
    srttags::scan(text, [&closed_later](const srttags::Piece &p) {
        if (p.closing && !p.name.isEmpty())
            closed_later.append(p.name.toString().toLower());
    });
    QString reopened;
    for (qsizetype k = 0; k < open.size(); ++k) {
        if (!closed_later.contains(open[k].name))
            continue;
        reopened += open[k].tag;
    }
    for (qsizetype k = open.size() - 1; k >= 0; --k)
        if (closed_later.contains(open[k].name))
            translation += QStringLiteral("</") + open[k].name + u'>';
    return {translation, reopened + text};
}

}  // namespace

int check_same_language(const QString &text_a, const QString &text_b)
{
    QString error;
    const std::optional<QString> a = langdetect::detect(text_a, &error);
    const std::optional<QString> b = a ? langdetect::detect(text_b, &error) : std::nullopt;
    if (!a || !b) {
        dev_log(QStringLiteral("检测失败: ") + error);
        return Monolingual;
    }
    dev_log(QStringLiteral("语言检测: %1 [%2] / %3 [%4]").arg(*a, text_a, *b, text_b));
    return *a != *b ? Bilingual : Monolingual;
}

QStringList non_blank_lines(const QString &content)
{
    QStringList lines;
    for (const QString &line : content.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines;
}

int check_srt_language(const QList<srtparser::SrtCue> &subs)
{
    QList<QStringList> lines;
    lines.reserve(subs.size());
    for (const srtparser::SrtCue &cue : subs)
        lines.append(non_blank_lines(cue.content));
    return CueReading(lines).bilingual() ? Bilingual : Monolingual;
}

CueReading::CueReading(const QList<QStringList> &cue_lines, std::optional<bool> bilingual, const QString &target_language)
{
    // A file of two scripts is bilingual by them; else by the languages of its cues' lines.
    const ScriptPair pair = script_pair(cue_lines);
    m_bilingual = bilingual ? *bilingual : pair.most_cues || sampled_language(cue_lines) == Bilingual;
    if (!m_bilingual || (!pair.most_cues && !bilingual))
        return;
    m_translation_script = pair.first;
    m_source_script = pair.second;
    // The file holds no mark of its order: where the translation's language is known, its
    // script tells the translation, so a file written source above reads back the right way.
    const int target = language_script(target_language);
    if (target != kNoScript && target == m_source_script)
        std::swap(m_translation_script, m_source_script);
}

CueParts CueReading::split(const QStringList &lines) const
{
    if (!m_bilingual || lines.isEmpty())
        return {QString(), lines.join(u'\n')};
    const QList<Run> runs = script_runs(lines);
    if (m_translation_script != kNoScript && runs.size() == 2) {
        const QString first = joined(lines, 0, runs[0].count), second = joined(lines, runs[1].from, runs[1].count);
        if (runs[0].script == m_translation_script && runs[1].script == m_source_script)
            return balanced(first, second);
        if (runs[0].script == m_source_script && runs[1].script == m_translation_script) {
            const CueParts top_first = balanced(first, second);
            return {top_first.text, top_first.translation};
        }
    }
    const auto lettered = [](const QString &line) { return line_script(line) != kNoScript; };
    if (m_translation_script != kNoScript && runs.size() == 1 && std::all_of(lines.begin(), lines.end(), lettered)) {
        // A row with one text was written as that text alone; a line of digits beside a line of
        // words is more likely its translation, and goes by place.
        if (runs[0].script == m_translation_script)
            return {lines.join(u'\n'), QString()};
        if (runs[0].script == m_source_script)
            return {QString(), lines.join(u'\n')};
    }
    if (lines.size() < 2)
        return {QString(), lines.first()};
    return balanced(lines.first(), joined(lines, 1, lines.size() - 1));
}

}  // namespace subtitlelanguage
