// Subtitle readers: decoding (marked Unicode, UTF-8, GBK, detected legacy sets), the SRT and WebVTT rules, cues to rows,
// and the three export layouts (TXT is written only) read back; plus the time-text helpers.
#include "fuzzinput.h"

#include "formats/cuerows.h"
#include "formats/srtexport.h"
#include "formats/srtparser.h"
#include "formats/srttime.h"
#include "formats/subtitleencoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QString> text = subtitleencoding::decode_subtitle_bytes(fuzzinput::bytes(data, size));
    if (!text)
        return 0;
    const bool vtt = size > 0 && (data[0] & 1);
    const QList<srtparser::SrtCue> cues = srtparser::read(*text, vtt ? srtparser::Format::WebVtt : srtparser::Format::Srt).cues;
    for (const srtparser::SrtCue &cue : cues) {
        // A time's text form reads back as the same time.
        if (cue.start >= 0 && cue.end >= 0) {
            const QList<srtparser::SrtCue> again =
                srtparser::parse(QStringLiteral("1\n%1 --> %2\nx").arg(cue.startText(), cue.endText()));
            fuzzinput::require(again.size() == 1 && again[0].start == cue.start && again[0].end == cue.end);
        }
    }
    const QList<srtrow::srt_row> rows = cuerows::cues_to_rows_by_language(cues);
    cuerows::cues_to_rows_whole_text(cues);
    for (const char *format : {"srt", "vtt", "txt"})
        srtexport::build(rows, QString::fromLatin1(format), QStringLiteral("译文在上"));
    srtparser::parse(srtexport::build(rows, QStringLiteral("srt"), QString()));

    for (const QString &line : text->split(u'\n')) {
        srttime::time_str_to_ms(line);
        srttime::format_time_for_export(line, QStringLiteral("vtt"));
    }
    return 0;
}
