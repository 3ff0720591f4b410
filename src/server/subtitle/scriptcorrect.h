#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct ScriptCorrectResult {
    bool ok = false;
    QString path;   // output_path when written
    QString error;
    int corrections = 0;
};

// Corrects recognised cue text against the user's exact script, keeping the times and line breaks
// of the cues. A script written without spaces is matched character by character and
// the cues keep their punctuation and spaces; a script of space-separated words is matched word by
// word, and a corrected word is the script's word, spaced as in the script.
class SrtAlignUtilsTool final {
public:
    static bool is_ignored(char32_t c);
    static QString clean_punctuation(const QString &text);
    // The text lines of each cue as the correction takes them: the text less white space at its
    // end, split at every line break.
    static std::vector<QStringList> parse_srt(const QList<srtrow::srt_row> &cues);
    // Writes the corrected cues to output_path with the SRT writer (UTF-8, CR LF) only after all
    // matching; without a cue the file holds one line end.
    ScriptCorrectResult fix_subtitles(const QList<srtrow::srt_row> &cues, const QString &script_path,
                                      const QString &output_path) const;
};

extern const SrtAlignUtilsTool utils_align_srt;
