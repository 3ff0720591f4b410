#include "utils/web/translationcheck.h"

#include "formats/langdetect.h"
#include "utils/web/llmanswer.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace translationcheck {

namespace {

bool has_letter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// One code per language the detector may name it by; Chinese by its script.
QString language_family(QString code)
{
    code = code.trimmed().toLower().replace(u'_', u'-');
    if (code == QLatin1String("zh-tw") || code == QLatin1String("zh-hk") || code == QLatin1String("zh-mo")
        || code.startsWith(QLatin1String("zh-hant")))
        return QStringLiteral("zh-hant");
    code = code.section(u'-', 0, 0);
    static const QHash<QString, QString> same{
        {QStringLiteral("cantonese"), QStringLiteral("zh")}, {QStringLiteral("yue"), QStringLiteral("zh")},
        {QStringLiteral("iw"), QStringLiteral("he")},  {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ms"), QStringLiteral("id")},  {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("fil"), QStringLiteral("tl")}, {QStringLiteral("nn"), QStringLiteral("no")},
        {QStringLiteral("nb"), QStringLiteral("no")},  {QStringLiteral("da"), QStringLiteral("no")},
        {QStringLiteral("sr"), QStringLiteral("hr")},  {QStringLiteral("bs"), QStringLiteral("hr")},
    };
    return same.value(code, code);
}

// Cantonese is written in either script, and the detector does not name it apart from Chinese.
bool cantonese(const QString &code)
{
    const QString c = code.trimmed().toLower();
    return c == QLatin1String("cantonese") || c == QLatin1String("yue");
}

bool chinese(const QString &family)
{
    return family == QLatin1String("zh") || family == QLatin1String("zh-hant");
}

// Frequent characters written one way in each script; a line of either script holds a few.
const QString &simplified_only()
{
    static const QString s = QString::fromUtf8(
        "这说会们时个来为对国过还没么进发经动样现问长开关见间门马车东书买卖语话让认请谢爱边听觉电视头飞鱼鸟"
        "谁吗钱远离灯乐欢恋带师岁处办虽给线结红级纪实写场将难变亲");
    return s;
}
const QString &traditional_only()
{
    static const QString s = QString::fromUtf8(
        "這說會們時個來為對國過還沒麼進發經動樣現問長開關見間門馬車東書買賣語話讓認請謝愛邊聽覺電視頭飛魚鳥"
        "誰嗎錢遠離燈樂歡戀帶師歲處辦雖給線結紅級紀實寫場將難變親");
    return s;
}

// The Chinese script `text` is surely written in ("zh" or "zh-hant"), empty when unsure.
QString chinese_script(const QString &text)
{
    int simplified = 0;
    int traditional = 0;
    for (const QChar c : text) {
        simplified += simplified_only().contains(c);
        traditional += traditional_only().contains(c);
    }
    if (simplified == traditional)
        return {};
    return simplified > traditional ? QStringLiteral("zh") : QStringLiteral("zh-hant");
}

// The scripts a language is written in, for the languages whose script tells them from most
// others; none for Latin-script languages and the ones written in several scripts.
QList<QChar::Script> scripts_of(const QString &family)
{
    if (chinese(family))
        return {QChar::Script_Han};
    static const QHash<QString, QList<QChar::Script>> scripts{
        {QStringLiteral("ja"), {QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana}},
        {QStringLiteral("ko"), {QChar::Script_Hangul}},
        {QStringLiteral("th"), {QChar::Script_Thai}},
        {QStringLiteral("hi"), {QChar::Script_Devanagari}},
        {QStringLiteral("mr"), {QChar::Script_Devanagari}},
        {QStringLiteral("ar"), {QChar::Script_Arabic}},
        {QStringLiteral("ur"), {QChar::Script_Arabic}},
        {QStringLiteral("fa"), {QChar::Script_Arabic}},
        {QStringLiteral("ru"), {QChar::Script_Cyrillic}},
        {QStringLiteral("uk"), {QChar::Script_Cyrillic}},
        {QStringLiteral("bg"), {QChar::Script_Cyrillic}},
        {QStringLiteral("mn"), {QChar::Script_Cyrillic}},
        {QStringLiteral("ta"), {QChar::Script_Tamil}},
        {QStringLiteral("he"), {QChar::Script_Hebrew}},
        {QStringLiteral("el"), {QChar::Script_Greek}},
    };
    return scripts.value(family);
}

// True when some letter of `text` is in the target's script: Latin for the languages without
// a script of their own.
bool in_target_script(const QString &text, const QString &family)
{
    const QList<QChar::Script> wanted = scripts_of(family);
    for (const QChar c : text) {
        if (!c.isLetter())
            continue;
        if (wanted.isEmpty() ? c.script() == QChar::Script_Latin : wanted.contains(c.script()))
            return true;
    }
    return false;
}

bool address(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:https?://\S+|www\.\S+|[\w.+-]+@[\w-]+(?:\.[\w-]+)+|(?:[\w-]+\.)+[a-z]{2,}(?:/\S*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

QStringList words_of(const QString &text)
{
    static const QRegularExpression apart(QStringLiteral(R"([^\p{L}\p{M}'.]+)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (const QString &w : text.split(apart, Qt::SkipEmptyParts)) {
        if (has_letter(w))
            out << w;
    }
    return out;
}

// A few words, each capitalised, in a script that has capitals: a name or a title.
bool name(const QStringList &words)
{
    constexpr int kNameWords = 4;
    if (words.isEmpty() || words.size() > kNameWords)
        return false;
    return std::all_of(words.begin(), words.end(), [](const QString &w) {
        const auto first = std::find_if(w.begin(), w.end(), [](QChar c) { return c.isLetter(); });
        return first != w.end() && first->isUpper();
    });
}

// "La la la", "Oh, oh", "Nanana": one syllable over and over.
bool sung(const QStringList &words)
{
    if (words.isEmpty())
        return false;
    const QString first = words.first().toCaseFolded();
    const bool sameWord = std::all_of(words.begin(), words.end(),
                                      [&](const QString &w) { return w.toCaseFolded() == first; });
    if (words.size() >= 2 && sameWord)
        return true;
    static const QRegularExpression repeated(QStringLiteral(R"(^(\p{L}{1,3})(?:-?\1)+$)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    return std::all_of(words.begin(), words.end(),
                       [](const QString &w) { return repeated.match(w.toCaseFolded()).hasMatch(); });
}

// True when `text` is not in the target language: in the other Chinese script, or placed by the
// detector in another language where it is sure (it seldom is of a short line, a name or mixed
// text). `by_script`, for a source kept as it is: also where no letter is in the target's script.
bool other_language(const QString &text, const QString &target, bool by_script)
{
    const QString family = language_family(target);
    if (by_script && !in_target_script(text, family))
        return true;
    if (chinese(family) && !cantonese(target)) {
        const QString script = chinese_script(text);
        if (!script.isEmpty() && script != family)
            return true;
    }
    const langdetect::Detection found = langdetect::identify(text);
    return found.reliable && !found.code.isEmpty() && !same_language(found.code, target);
}

}  // namespace

bool nothing_to_translate(const QString &text)
{
    const QString t = text.trimmed();
    if (!has_letter(t))
        return true;
    const QStringList words = words_of(t);
    return address(t) || name(words) || sung(words);
}

QString row_fault(const QString &source, const QString &translation, const QString &target, const QString &title)
{
    const QString language = QStringLiteral("译文不是目标语言%1").arg(title.isEmpty() ? QString() : u'（' + title + u'）');
    if (llmanswer::same_source(translation, source)) {
        if (nothing_to_translate(source))
            return {};
        // A line already in the target language rightly stays as it is.
        if (!target.isEmpty() && !other_language(source, target, true))
            return {};
        return QStringLiteral("译文与原文相同");
    }
    if (target.isEmpty() || nothing_to_translate(translation))
        return {};
    return other_language(translation, target, false) ? language : QString();
}

bool same_language(const QString &detected, const QString &target)
{
    if (cantonese(target) || cantonese(detected))
        return chinese(language_family(detected)) && chinese(language_family(target));
    return language_family(detected) == language_family(target);
}

}  // namespace translationcheck
