#pragma once

#include <QStringView>

// How plausible a text is as the reading of bytes in a given legacy set: what a wrong set shows
// (control characters, words and lines that mix scripts or languages, signs inside words, capitals
// after small letters, marks on nothing) against the characters the set's script is mostly
// written with.
namespace readingjudge {

// The script a set is written in, and so what its common characters are.
enum class Script {
    Latin,
    Cyrillic,
    Greek,
    Hebrew,
    Arabic,
    Thai,
    SimplifiedChinese,
    TraditionalChinese,
    Japanese,
    Korean,
};

struct Judgement {
    qsizetype characters = 0;  // characters beyond ASCII, combining marks left out
    double common = 0;         // of them, the script's common letters and its punctuation; a
                               // character of the set's wider common range counts half
    qsizetype odd = 0;         // signs of a wrong set
    // The share of common characters, less three for each sign of a wrong set: 1 for text that
    // reads as its script is written, near 0 or below for a wrong set's reading.
    double score() const;
};

Judgement judged(QStringView text, Script script);

}  // namespace readingjudge
