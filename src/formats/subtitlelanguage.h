#pragma once

#include "formats/srtparser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Tells monolingual (1) from bilingual (2) subtitles by the languages of the cues' two parts, and
// splits a bilingual file's cues into translation and source. Where a cue's lines are in two
// scripts (Chinese lines above English ones), the parts are the two runs of lines, so a
// translation or source of several lines stays whole; else the first line is one part and the
// other lines the other. Styling tags and ASS override blocks never count as a line's words, and a
// tag pair a split would cut is closed and opened again on each side.
namespace subtitlelanguage {

constexpr int Monolingual = 1;
constexpr int Bilingual = 2;

// 2 when the detected languages differ, 1 when they agree or either detection fails.
int check_same_language(const QString &text_a, const QString &text_b);
// The reading of CueReading: 2 when at least half the cues with letters hold lines in two
// scripts, or when the two parts of its other cues of two lines or more (sampled until the first
// parts pass 50 characters) differ in language; a cue of one line met on the way makes it 1.
int check_srt_language(const QList<srtparser::SrtCue> &subs);

// A cue's lines, each trimmed, the blank ones left out.
QStringList non_blank_lines(const QString &content);

struct CueParts {
    QString translation;
    QString text;  // the source
};

// How the cues of one file become translation and source, decided once for the file.
class CueReading {
public:
    // `bilingual`: none decides by check_srt_language; true reads every file as bilingual (a
    // working copy written translation above source). A file bilingual by its languages but not
    // by two scripts in most cues splits each cue by place. `target_language`: the code (language
    // table) of the translation's language, empty when not known; where the file's two scripts
    // are told apart by its two-script cues and one of them is the target's, that one is the
    // translation, above or below.
    explicit CueReading(const QList<QStringList> &cue_lines, std::optional<bool> bilingual = std::nullopt,
                        const QString &target_language = QString());
    bool bilingual() const { return m_bilingual; }
    // One cue's lines (non_blank_lines). Monolingual: all of them are the source. Bilingual: a cue
    // of the file's two scripts splits between them, in either order; a cue in one of them alone
    // goes to that script's side; any other cue of two lines or more has the translation in its
    // first line, as the program writes its bilingual files; one line is source.
    CueParts split(const QStringList &lines) const;

private:
    bool m_bilingual = false;
    // The file's scripts, where its cues show them: the order most two-script cues are in,
    // translation first unless the target language says otherwise.
    int m_translation_script = -1;
    int m_source_script = -1;
};

}  // namespace subtitlelanguage
