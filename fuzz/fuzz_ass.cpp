// The ASS writer of the burn-in: cue text in, events out. Read back the way libass reads an event,
// no override block but the styling tags' own, no "\n"/"\h" and no line of its own may come from
// the text, and the shown text is the typed text without its tags; a font name either gives a style line of its 23 fields or is refused.
#include "fuzzinput.h"

#include "server/export/assbuilder.h"
#include "utils/subtitle/srtfile.h"
#include "utils/subtitle/srtparser.h"
#include "utils/subtitle/srttags.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace {

constexpr QChar kWordJoiner(0x2060);

// The text libass shows for an event's text, "\N" as a line break; nothing when the text holds
// an override block or an escape other than "\N", "\{" and "\}".
std::optional<QString> shown_by_libass(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            // Only the overrides the writer makes of styling tags.
            static const QRegularExpression own(QStringLiteral(R"(\{\\(?:[ibu][01]|c(?:&H[0-9A-F]{6}&)?|r)\})"));
            const QRegularExpressionMatch m = own.match(text, i, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                return std::nullopt;
            i = m.capturedEnd() - 1;
            continue;
        }
        if (c == u'\n' || c == u'\r')
            return std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (next == u'N') {
            out += u'\n';
            ++i;
        } else if (next == u'{' || next == u'}') {
            out += next;
            ++i;
        } else if (next == u'n' || next == u'h') {
            return std::nullopt;
        } else {
            out += c;
            if (next == kWordJoiner)
                ++i;  // the writer's own separator after a typed backslash
        }
    }
    return out;
}

QString as_typed(const QString &line)
{
    // Run by run, as the writer escapes each run of text between tags: "\n<x>\r" is two breaks.
    QString out;
    srttags::scan(line, [&out](const srttags::Piece &p) {
        if (p.kind == srttags::Piece::Kind::Text)
            out += p.text.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    });
    return out;
}

QString event_text(const QString &dialogue)
{
    qsizetype at = -1;
    for (int commas = 0; commas < 9; ++commas) {
        at = dialogue.indexOf(u',', at + 1);
        fuzzinput::require(at >= 0);
    }
    return dialogue.mid(at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qint64 styleindex = data[0] % 5;
    const QString input = QString::fromUtf8(fuzzinput::bytes(data + 1, size - 1));

    // Two cue lines, split at the first NUL (or the middle).
    qsizetype cut = input.indexOf(QChar(0));
    if (cut < 0)
        cut = input.size() / 2;
    const QString origin = input.left(cut);
    const QString trans = input.mid(cut + 1);
    // A cut through a surrogate pair makes text no decoder gives (and no regex matches in).
    if (!origin.isValidUtf16() || !trans.isValidUtf16())
        return 0;
    if (const std::optional<QString> text = videoexport::ass_text(origin, trans, styleindex)) {
        const std::optional<QString> shown = shown_by_libass(event_text(videoexport::ass_dialogue("0:00:00.00", "0:00:01.00", *text)));
        fuzzinput::require(shown.has_value());
        QStringList expected;
        // One text is shown whatever the layout.
        if (videoexport::ass_styled(trans).isEmpty())
            expected = {origin};
        else if (videoexport::ass_styled(origin).isEmpty())
            expected = {trans};
        else if (styleindex == 3)
            expected = {origin};
        else if (styleindex == 0)
            expected = {trans, origin};
        else if (styleindex == 1)
            expected = {trans};
        else if (styleindex == 2)
            expected = {origin, trans};
        for (QString &line : expected)
            line = as_typed(line);
        fuzzinput::require(*shown == expected.join(u'\n'));
    }

    // The whole input as an SRT file read into rows: every event is one line libass reads as
    // the rows' text, with no override but the writer's own.
    const QList<srt_row> rows = srtfile::cues_to_rows_by_language(srtparser::parse(input));
    for (const QString &line : videoexport::rows_to_ass_events(rows, styleindex).events.split(u'\n', Qt::SkipEmptyParts)) {
        fuzzinput::require(line.startsWith(QStringLiteral("Dialogue: 0,")));
        fuzzinput::require(shown_by_libass(event_text(line)).has_value());
    }

    // The input as a font name.
    if (const std::optional<QString> header = videoexport::ass_header(QVariantMap{{QStringLiteral("font_name"), input}})) {
        const QStringList lines = header->split(u'\n');
        fuzzinput::require(lines.size() == 11);
        fuzzinput::require(lines[7].startsWith(QStringLiteral("Style: CustomStyle,")) && lines[7].split(u',').size() == 23);
    }
    return 0;
}
