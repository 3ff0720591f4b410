// The ASS writer of the burn-in: cue text in, events out. Read back the way libass reads an event,
// no override block but the styling tags' own, no "\n"/"\h" and no line of its own may come from
// the text; every typed character outside what could be markup is shown, and nothing shown was
// not typed; a row with one text shows it in every layout, two texts as the layout places them.
// A font name either gives a style line of its 23 fields or is refused.
#include "fuzzinput.h"

#include "formats/asstext.h"
#include "formats/cuerows.h"
#include "formats/srtparser.h"
#include "server/export/assbuilder.h"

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
            // Only the overrides the writer makes of styling tags (italic, bold, underline, strike-out,
            // colour, reset).
            static const QRegularExpression own(QStringLiteral(R"(\{\\(?:[ibus][01]|c(?:&H[0-9A-F]{6}&)?|r)\})"));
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

QString event_text(const QString &dialogue)
{
    qsizetype at = -1;
    for (int commas = 0; commas < 9; ++commas) {
        at = dialogue.indexOf(u',', at + 1);
        fuzzinput::require(at >= 0);
    }
    return dialogue.mid(at + 1);
}

// The typed text's line breaks as the writer keeps them: CR LF and a lone CR are one break.
QString typed(const QString &field)
{
    return QString(field).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// What the formats' markup cannot hide: markup is at most "<" and ">" with neither a "<" nor a
// line break between them, or an override block "{\" up to the next "}" on its line, so every
// character outside all such spans is shown. The two kinds may overlap ("<i{\>...}"): a character
// inside either may be hidden.
QString surely_shown(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>\r\n]*>"));
    static const QRegularExpression block(QStringLiteral("\\{\\\\[^{}\r\n]*\\}"));
    QList<bool> hidden(text.size(), false);
    for (const QRegularExpression *span : {&tag, &block}) {
        for (auto it = span->globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
                hidden[i] = true;
        }
    }
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!hidden[i])
            shown += text[i];
    return shown;
}

// Whether `part`'s characters all stand in `whole`, in order.
bool in_order_within(const QString &part, const QString &whole)
{
    qsizetype at = 0;
    for (const QChar c : part) {
        at = whole.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// What libass shows for one field written alone; empty when it shows nothing. Nothing is lost
// but markup, and nothing comes that was not typed.
QString field_shown(const std::optional<QString> &text, const QString &field)
{
    if (!text)
        return QString();
    const std::optional<QString> shown = shown_by_libass(event_text(asstext::ass_dialogue("0:00:00.00", "0:00:01.00", *text)));
    fuzzinput::require(shown.has_value());
    const QString as_typed = typed(field);
    // A blank line is dropped and one of markup alone joined to its neighbour: every typed
    // character but white space and line breaks is shown.
    static const QRegularExpression space(QStringLiteral("\\s"));
    fuzzinput::require(in_order_within(surely_shown(as_typed).remove(space), *shown));
    fuzzinput::require(in_order_within(*shown, as_typed));
    return *shown;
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
    // Each field alone, then both in the layout: one text shows in every layout, two show as the
    // layout places them, each as it shows alone.
    const QString origin_shown = field_shown(asstext::ass_text(origin, QString(), styleindex), origin);
    const QString trans_shown = field_shown(asstext::ass_text(QString(), trans, styleindex), trans);
    QStringList expected;
    if (origin_shown.isEmpty() || trans_shown.isEmpty())
        expected = {origin_shown.isEmpty() ? trans_shown : origin_shown};
    else if (styleindex == 0)
        expected = {trans_shown, origin_shown};
    else if (styleindex == 1)
        expected = {trans_shown};
    else if (styleindex == 2)
        expected = {origin_shown, trans_shown};
    else if (styleindex == 3)
        expected = {origin_shown};
    const std::optional<QString> both = asstext::ass_text(origin, trans, styleindex);
    const QString shown =
        both ? shown_by_libass(event_text(asstext::ass_dialogue("0:00:00.00", "0:00:01.00", *both))).value_or(QStringLiteral("\0")) : QString();
    fuzzinput::require(shown == expected.join(u'\n'));

    // The whole input as an SRT file read into rows: every event is one line libass reads as
    // the rows' text, with no override but the writer's own.
    const QList<srtrow::srt_row> rows = cuerows::cues_to_rows_by_language(srtparser::parse(input));
    for (const QString &line : asstext::rows_to_ass_events(rows, styleindex).events.split(u'\n', Qt::SkipEmptyParts)) {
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
