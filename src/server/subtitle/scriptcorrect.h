#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct ScriptCorrectResult {
    bool ok = false;
    QString path;   // output_path when written
    QString error;
    int corrections = 0;
};

// Corrects recognised cue text against the user's exact script, keeping numbers, time lines and
// line breaks of the cues. A script written without spaces is matched character by character and
// the cues keep their punctuation and spaces; a script of space-separated words is matched word by
// word, and a corrected word is the script's word, spaced as in the script.
class SrtAlignUtilsTool final {
public:
    struct ParsedBlock {
        bool raw = false;
        QString rawText;     // raw: the block less its trailing CR/LF
        QString index;       // cue: first line
        QString timestamp;   // cue: second line
        QStringList text_lines;
    };

    static bool is_ignored(char32_t c);
    static QString clean_punctuation(const QString &text);
    static std::vector<ParsedBlock> parse_srt(const QStringList &srt_list);
    // Writes the corrected subtitle to output_path (UTF-8, CR LF) only after all matching.
    ScriptCorrectResult fix_subtitles(const QStringList &srt_list, const QString &script_path,
                                      const QString &output_path) const;
};

extern const SrtAlignUtilsTool utils_align_srt;
