#include "utils/subtitle/subtitlelanguage.h"

#include "utils/subtitle/langdetect.h"
#include "utils/devlog.h"
#include "utils/subtitle/subtitleutil.h"

#include <QStringList>

#include <optional>

namespace subtitlelanguage {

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

int check_srt_language(const QList<SrtCue> &subs)
{
    QString a, b;
    for (const SrtCue &cue : subs) {
        QStringList lines;
        for (const QString &line : cue.content.split(u'\n')) {
            const QString t = line.trimmed();
            if (!t.isEmpty())
                lines.append(t);
        }
        if (lines.size() < 2)
            return Monolingual;
        a += lines[0];
        b += lines[1];
        if (subtitleutil::code_point_count(a) > 50)
            break;
    }
    return check_same_language(a, b);
}

}  // namespace subtitlelanguage
