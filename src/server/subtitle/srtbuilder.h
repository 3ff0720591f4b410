#pragma once

#include "formats/srtrow.h"
#include "server/subtitle/wordalign.h"

#include <QList>
#include <QString>

#include <vector>

// Turns the engine's transcript and per-word sample times into a numbered, timed SRT.
// Keeps no state between calls, so jobs on different threads can build at the same time.
class SrtUtilsTool final {
public:
    SrtUtilsTool();

    struct Result {
        bool ok = false;
        QString detail;  // the written path, or the message for the user
    };
    // duanmaxcount: the line limit in visual columns; 5 or less means 80.
    // align_state: correct the cues against the script at align_text_file before writing. The file
    // is written by the one SRT writer (srtexport), UTF-8 with CR LF.
    Result get_srt_path(const QString &words_path, const QString &txt_path, const QString &output_srt_path,
                        int duanmaxcount = 80, bool align_state = false,
                        const QString &align_text_file = QString()) const;

    // The cues of the transcript in order, numbered from 0, their times as SRT writes them.
    QList<srtrow::srt_row> generate_srt(const std::vector<AlignedToken> &aligned_tokens, int limit = 80) const;
    static QString sample_to_srt_time(double sample, int sample_rate = 16000);

    const int duanmaxcount = 80;
};

extern const SrtUtilsTool utils_srt;
