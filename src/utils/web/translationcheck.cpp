#include "utils/web/translationcheck.h"

#include "formats/langdetect.h"
#include "utils/web/llmanswer.h"

#include <QHash>

namespace translationcheck {

namespace {

bool has_letter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// One code per language the detector may name it by.
QString language_family(QString code)
{
    code = code.trimmed().toLower();
    code = code.section(u'-', 0, 0).section(u'_', 0, 0);
    static const QHash<QString, QString> same{
        {QStringLiteral("cantonese"), QStringLiteral("zh")}, {QStringLiteral("yue"), QStringLiteral("zh")},
        {QStringLiteral("iw"), QStringLiteral("he")},        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ms"), QStringLiteral("id")},        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("fil"), QStringLiteral("tl")},       {QStringLiteral("nn"), QStringLiteral("no")},
        {QStringLiteral("nb"), QStringLiteral("no")},        {QStringLiteral("da"), QStringLiteral("no")},
        {QStringLiteral("sr"), QStringLiteral("hr")},        {QStringLiteral("bs"), QStringLiteral("hr")},
    };
    return same.value(code, code);
}

}  // namespace

bool foreign_batch(const QStringList &translations, const QString &target)
{
    // The lines the detector is sure of; names and short lines it never is do not count.
    int sure = 0;
    int inTarget = 0;
    for (const QString &line : translations) {
        const langdetect::Detection one = langdetect::identify(line);
        if (!one.reliable)
            continue;
        ++sure;
        if (same_language(one.code, target))
            ++inTarget;
    }
    if (sure >= kJudgedRows && inTarget * 2 >= sure)
        return false;
    // The batch's text as a whole: the detector places a few hundred bytes more surely than a
    // line (it weighs repeated text down, so it is not always sure of a batch of like lines).
    const langdetect::Detection whole = langdetect::identify(translations.join(u'\n'));
    if (sure < kJudgedRows && !whole.reliable)
        return false;
    int targetShare = 0;
    for (const auto &[code, percent] : whole.shares) {
        if (same_language(code, target))
            targetShare += percent;
    }
    return targetShare * 2 < 100;
}

bool same_language(const QString &detected, const QString &target)
{
    return language_family(detected) == language_family(target);
}

Verdict judge(const QList<ojson::Value> &rows, const QString &target, const QString &title)
{
    Verdict out;
    QList<int> judged;
    QList<int> unchanged;
    QStringList judgedText;
    for (const ojson::Value &row : rows) {
        const QString source = row.value(QStringLiteral("text")).toString();
        const QString translation = row.value(QStringLiteral("translation")).toString();
        if (!has_letter(source))
            continue;
        const int number = int(llmanswer::row_number(row.value(QStringLiteral("row"))).toInt());
        judged << number;
        if (llmanswer::same_source(translation, source))
            unchanged << number;
        judgedText << translation;
    }
    if (judged.size() < kJudgedRows)
        return out;
    if (unchanged.size() * 2 > judged.size()) {
        out.ok = false;
        out.rows = unchanged;
        out.why = QStringLiteral("译文与原文相同");
        return out;
    }
    if (target.isEmpty() || !foreign_batch(judgedText, target))
        return out;
    out.ok = false;
    out.rows = judged;
    out.why = QStringLiteral("译文不是目标语言%1").arg(title.isEmpty() ? QString() : u'（' + title + u'）');
    return out;
}

}  // namespace translationcheck
