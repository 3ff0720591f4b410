#pragma once

// The one call of the language detector module, which holds the statistical detector and its
// tables; langdetect.cpp opens it on the first detection, so the start does not load them.
inline constexpr char kLanguageDetectorModule[] = "libveskcld2.so";
inline constexpr char kLanguageSummaryCall[] = "vesk_language_summary";

struct LanguageSummary {
    char code[16];     // the text's main language, empty when none was found
    char top[3][16];   // the languages found, an empty entry unused
    int percent[3];    // each one's percent of the text
    bool reliable;     // the detector is sure
};

// Summarises `size` bytes of UTF-8 text; `bestEffort` judges short texts by their content.
using LanguageSummaryFunction = void(const char *utf8, int size, bool bestEffort, LanguageSummary *out);
