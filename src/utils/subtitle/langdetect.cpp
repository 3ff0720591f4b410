#include "utils/subtitle/langdetect.h"

#include "utils/subtitle/subtitleutil.h"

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
    // The plain entry point answers English for any short text it cannot place (a few Chinese
    // characters included); the best-effort flag makes it judge short lines by their content.
    CLD2::Language top3[3];
    int percent3[3];
    double score3[3];
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language lang = CLD2::ExtDetectLanguageSummary(
        utf8.constData(), static_cast<int>(utf8.size()), true, nullptr, CLD2::kCLDFlagBestEffort, top3, percent3,
        score3, nullptr, &textBytes, &reliable);
    if (lang == CLD2::UNKNOWN_LANGUAGE) {
        if (error)
            *error = QStringLiteral("Language not recognised.");
        return std::nullopt;
    }
    return QString::fromLatin1(CLD2::LanguageCode(lang));
}

}  // namespace langdetect
