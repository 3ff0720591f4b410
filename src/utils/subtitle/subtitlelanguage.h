#pragma once

#include "utils/subtitle/srtparser.h"

#include <QList>
#include <QString>

// Tells monolingual (1) from bilingual (2) subtitles by the languages of the cues' first two lines.
namespace subtitlelanguage {

constexpr int Monolingual = 1;
constexpr int Bilingual = 2;

// 2 when the detected languages differ, 1 when they agree or either detection fails.
int check_same_language(const QString &text_a, const QString &text_b);
// Samples first and second lines until the first lines pass 50 characters.
int check_srt_language(const QList<SrtCue> &subs);

}  // namespace subtitlelanguage
