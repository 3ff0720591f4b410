#include "formats/langdetect.h"

#include "formats/langdetectcall.h"
#include "formats/textlines.h"
#include "platform/lazylibrary.h"

namespace langdetect {

namespace {
bool has_letter(const QString &text)
{
    bool found = false;
    textlines::for_each_code_point(text, [&found](char32_t c) { found = found || QChar::isLetter(c); });
    return found;
}

// The module's call, null when the module is missing: then no text has a language.
LanguageSummaryFunction *summary_call()
{
    static LanguageSummaryFunction *const call = [] {
        static const LazyLibrary module(ownModulePath(kLanguageDetectorModule).constData());
        return module.function<LanguageSummaryFunction>(kLanguageSummaryCall);
    }();
    return call;
}
}  // namespace

Detection identify(const QString &text)
{
    Detection out;
    LanguageSummaryFunction *const summary = summary_call();
    if (!summary || !has_letter(text))
        return out;
    const QByteArray utf8 = text.toUtf8();
    // The plain entry point answers English for any short text it cannot place (a few Chinese
    // characters included); the best-effort flag makes it judge short lines by their content.
    LanguageSummary found{};
    summary(utf8.constData(), static_cast<int>(utf8.size()), true, &found);
    if (found.code[0] == '\0')
        return out;
    out.code = QString::fromLatin1(found.code);
    for (int i = 0; i < 3; ++i) {
        if (found.top[i][0] != '\0' && found.percent[i] > 0)
            out.shares.append({QString::fromLatin1(found.top[i]), found.percent[i]});
    }
    // Best effort calls any line reliable, a lone name included: sureness is the strict call's.
    summary(utf8.constData(), static_cast<int>(utf8.size()), false, &found);
    out.reliable = found.reliable;
    return out;
}

std::optional<QString> detect(const QString &text, QString *error)
{
    const Detection found = identify(text);
    if (found.code.isEmpty()) {
        if (error)
            *error = !summary_call()   ? QStringLiteral("Language detector missing.")
                     : has_letter(text) ? QStringLiteral("Language not recognised.")
                                        : QStringLiteral("No features in text.");
        return std::nullopt;
    }
    return found.code;
}

}  // namespace langdetect
