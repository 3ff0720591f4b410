#include "formats/langdetect.h"

#include "formats/textlines.h"

#include <cstdio>  // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

namespace langdetect {

namespace {
bool has_letter(const QString &text)
{
    bool found = false;
    textlines::for_each_code_point(text, [&found](char32_t c) { found = found || QChar::isLetter(c); });
    return found;
}
}  // namespace

Detection identify(const QString &text)
{
    Detection out;
    if (!has_letter(text))
        return out;
    const QByteArray utf8 = text.toUtf8();
    // The plain entry point answers English for any short text it cannot place (a few Chinese
    // characters included); the best-effort flag makes it judge short lines by their content.
    CLD2::Language top3[3];
    int percent3[3];
    double score3[3];
    const auto summary = [&](int flags, bool *reliable) {
        int textBytes = 0;
        return CLD2::ExtDetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true, nullptr, flags,
                                              top3, percent3, score3, nullptr, &textBytes, reliable);
    };
    bool anyway = false;
    const CLD2::Language lang = summary(CLD2::kCLDFlagBestEffort, &anyway);
    if (lang == CLD2::UNKNOWN_LANGUAGE)
        return out;
    out.code = QString::fromLatin1(CLD2::LanguageCode(lang));
    for (int i = 0; i < 3; ++i) {
        if (top3[i] != CLD2::UNKNOWN_LANGUAGE && percent3[i] > 0)
            out.shares.append({QString::fromLatin1(CLD2::LanguageCode(top3[i])), percent3[i]});
    }
    // Best effort calls any line reliable, a lone name included: sureness is the strict call's.
    summary(0, &out.reliable);
    return out;
}

std::optional<QString> detect(const QString &text, QString *error)
{
    const Detection found = identify(text);
    if (found.code.isEmpty()) {
        if (error)
            *error = has_letter(text) ? QStringLiteral("Language not recognised.") : QStringLiteral("No features in text.");
        return std::nullopt;
    }
    return found.code;
}

}  // namespace langdetect
