/*
 * Refuses text without a single letter before CLD2 sees it, then returns the code of the language
 * CLD2 finds; a refusal gives nullopt and, if the caller passed a pointer, a reason.
 */
#include "server/langdetect.h"

#include "utils/subtitleutil.h"

#include <cstdio>  // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

namespace langdetect {

std::optional<QString> detect(const QString &text, QString *error)
{
    bool hasLetter = false;
    subtitleutil::for_each_code_point(text, [&hasLetter](char32_t c) { hasLetter = hasLetter || QChar::isLetter(c); });
    if (!hasLetter) {
        if (error)
            *error = QStringLiteral("No features in text.");
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    bool reliable = false;
    // CLD2 gets a bare pointer and a byte count, so utf8 must outlive the call; true marks the
    // input as plain text, not HTML.
    const CLD2::Language lang = CLD2::DetectLanguage(utf8.constData(), static_cast<int>(utf8.size()),
                                                     true, &reliable);
    if (lang == CLD2::UNKNOWN_LANGUAGE) {
        if (error)
            *error = QStringLiteral("Language not recognised.");
        return std::nullopt;
    }
    return QString::fromLatin1(CLD2::LanguageCode(lang));
}

}  // namespace langdetect
