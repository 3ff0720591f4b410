#include "utils/web/translationcheck.h"

#include "utils/subtitle/langdetect.h"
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

bool same_language(const QString &detected, const QString &target)
{
    return language_family(detected) == language_family(target);
}

Verdict judge(const QList<ojson::Value> &rows, const QString &target, const QString &title)
{
    Verdict out;
    QList<int> judged;
    QList<int> unchanged;
    QString translations;
    QString sources;
    for (const ojson::Value &row : rows) {
        const QString source = row.value(QStringLiteral("text")).toString();
        const QString translation = row.value(QStringLiteral("translation")).toString();
        if (!has_letter(source))
            continue;
        const int number = int(llmanswer::row_number(row.value(QStringLiteral("row"))).toInt());
        judged << number;
        if (llmanswer::same_source(translation, source))
            unchanged << number;
        translations += translation + u'\n';
        sources += source + u'\n';
    }
    if (judged.size() < kJudgedRows)
        return out;
    if (unchanged.size() * 2 > judged.size()) {
        out.ok = false;
        out.rows = unchanged;
        out.why = QStringLiteral("译文与原文相同");
        return out;
    }
    if (target.isEmpty())
        return out;
    // Refused only when the text stayed in the source's language: the detector tells a language
    // from its neighbours less surely than it tells a text from its translation.
    const std::optional<QString> inTranslations = langdetect::detect(translations);
    const std::optional<QString> inSources = inTranslations ? langdetect::detect(sources) : std::nullopt;
    if (inSources && same_language(*inTranslations, *inSources) && !same_language(*inTranslations, target)) {
        out.ok = false;
        out.rows = judged;
        out.why = QStringLiteral("译文不是目标语言%1").arg(title.isEmpty() ? QString() : u'（' + title + u'）');
    }
    return out;
}

}  // namespace translationcheck
