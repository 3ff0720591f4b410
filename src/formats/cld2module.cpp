// The language detector module (libveskcld2.so): the detector's summary behind a C call, so that
// the base library can open it on its first use instead of linking the detector.
#include "formats/langdetectcall.h"

#include <cstdio>  // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

#include <cstring>
#include <type_traits>

namespace {

void copy_code(char (&to)[16], CLD2::Language lang)
{
    const char *code = lang == CLD2::UNKNOWN_LANGUAGE ? "" : CLD2::LanguageCode(lang);
    std::strncpy(to, code, sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

}  // namespace

extern "C" void vesk_language_summary(const char *utf8, int size, bool bestEffort, LanguageSummary *out)
{
    static_assert(std::is_same_v<decltype(vesk_language_summary), LanguageSummaryFunction>);
    CLD2::Language top3[3];
    int percent3[3];
    double score3[3];
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language lang = CLD2::ExtDetectLanguageSummary(
        utf8, size, true, nullptr, bestEffort ? CLD2::kCLDFlagBestEffort : 0, top3, percent3, score3, nullptr,
        &textBytes, &reliable);
    *out = LanguageSummary{};
    copy_code(out->code, lang);
    for (int i = 0; i < 3; ++i) {
        copy_code(out->top[i], top3[i]);
        out->percent[i] = percent3[i];
    }
    out->reliable = reliable;
}
