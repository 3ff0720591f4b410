#include "utils/subtitle/subtitlelanguage.h"

#include "utils/devlog.h"
#include "utils/subtitle/langdetect.h"
#include "utils/subtitle/subtitleutil.h"

#include <algorithm>
#include <map>
#include <optional>

namespace subtitlelanguage {

namespace {

constexpr int kNoScript = -1;
// Japanese and Korean lines hold Han characters too: kana or Hangul name their script.
constexpr int kJapanese = QChar::ScriptCount + 1;
constexpr int kKorean = QChar::ScriptCount + 2;

// The script most of a line's letters are in; kNoScript for digits, punctuation and symbols.
int line_script(const QString &line)
{
    std::map<int, int> counts;
    bool kana = false, hangul = false;
    subtitleutil::for_each_code_point(line, [&](char32_t c) {
        if (!QChar::isLetter(c))
            return;
        const QChar::Script script = QChar::script(c);
        kana = kana || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
        hangul = hangul || script == QChar::Script_Hangul;
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            ++counts[script];
    });
    if (kana)
        return kJapanese;
    if (hangul)
        return kKorean;
    int best = kNoScript, most = 0;
    for (const auto &[script, count] : counts) {
        if (count > most) {
            best = script;
            most = count;
        }
    }
    return best;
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

// The languages of the two parts of the cues `lines_of(i)` gives, i below `count`. A cue of one
// line is passed over where the sampled cues split between two scripts (an untranslated row);
// where none does, it makes the file monolingual, as a line of one language says nothing else.
template <typename LinesOf>
int sampled_language(qsizetype count, LinesOf lines_of)
{
    QString a, b;
    bool single = false, by_script = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringList lines = lines_of(i);
        if (lines.size() < 2) {
            single = true;
            continue;
        }
        by_script = by_script || script_runs(lines).size() == 2;
        const Parts parts = two_parts(lines, u"");
        a += parts.first;
        b += parts.second;
        if (subtitleutil::code_point_count(a) > 50)
            break;
    }
    if (a.isEmpty() || (single && !by_script))
        return Monolingual;
    return check_same_language(a, b);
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

int check_srt_language(const QList<SrtCue> &subs)
{
    return sampled_language(subs.size(), [&subs](qsizetype i) { return non_blank_lines(subs[i].content); });
}

CueReading::CueReading(const QList<QStringList> &cue_lines, std::optional<bool> bilingual)
{
    m_bilingual = bilingual ? *bilingual
                            : sampled_language(cue_lines.size(), [&cue_lines](qsizetype i) { return cue_lines[i]; }) == Bilingual;
    if (!m_bilingual)
        return;
    // The file's scripts: the pair most of its two-script cues are in, translation first.
    std::map<std::pair<int, int>, qsizetype> pairs;
    for (const QStringList &lines : cue_lines) {
        const QList<Run> runs = script_runs(lines);
        if (runs.size() == 2)
            ++pairs[{runs[0].script, runs[1].script}];
    }
    qsizetype most = 0;
    for (const auto &[pair, count] : pairs) {
        if (count > most) {
            most = count;
            m_translation_script = pair.first;
            m_source_script = pair.second;
        }
    }
}

CueParts CueReading::split(const QStringList &lines) const
{
    if (!m_bilingual || lines.isEmpty())
        return {QString(), lines.join(u'\n')};
    const QList<Run> runs = script_runs(lines);
    if (m_translation_script != kNoScript && runs.size() == 2 && runs[0].script == m_translation_script &&
        runs[1].script == m_source_script)
        return {joined(lines, 0, runs[0].count), joined(lines, runs[1].from, runs[1].count)};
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
    return {lines.first(), joined(lines, 1, lines.size() - 1)};
}

}  // namespace subtitlelanguage
