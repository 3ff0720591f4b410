#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A transcript token with the span, in samples, of the engine words its characters met.
struct AlignedToken {
    QString token;
    std::optional<double> start;
    std::optional<double> end;
};

namespace wordalign {

// "[\p{Han}\p{Hangul}]|\w+|\X": one Han/Hangul character, a word run, or one grapheme.
QStringList tokenize(const QString &text);
// Full lower-case mapping of one character (may give several).
QString normalize_char(const QString &ch);
// One aligned token per token of the transcript. Nothing, with a reason, when a word object
// lacks "word", or lacks a sample time while its word holds a word character.
std::optional<std::vector<AlignedToken>> align_text_and_json(const QString &text_content,
                                                             const QJsonArray &json_words,
                                                             QString *error = nullptr);

}  // namespace wordalign
