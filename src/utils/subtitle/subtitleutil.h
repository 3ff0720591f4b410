#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Conversions between subtitle time texts and milliseconds, WebVTT to SRT text, and rough
// text classification. Pure functions; malformed input gives a fixed default.
namespace subtitleutil {

QString format_time_for_export(const QString &time_str, const QString &target_fmt);
// The same, appended to out; vtt selects "." before the milliseconds, else ",".
void append_time_for_export(QString &out, QStringView time_str, bool vtt);
// A row's time text as srtparser::parse_time reads it; 0 when it does not read.
qint64 time_str_to_ms(const QString &time_str);
// Negative, not-a-number and infinite values give 00:00:00,000.
QString format_timestamp(double ms);
// The same for whole milliseconds, exact over the whole range.
QString format_timestamp_ms(qint64 ms);
// "HH:MM:SS,mmm" appended to out: each field zero-padded to its width, wider hours as they are.
void append_clock(QString &out, qint64 hours, qint64 minutes, qint64 seconds, qint64 millis);
QString get_script_type(const QString &text);
int estimate_tokens(const QString &text);

// Helpers the other subtitle modules share.
qsizetype code_point_count(QStringView text);
// Calls f(char32_t) for each code point; a lone surrogate is passed as it is.
template <typename F>
void for_each_code_point(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        f(c);
    }
}
// CR LF and lone CR become LF, in place.
void normalize_line_ends(QString &text);
// Lines at LF, CR LF, CR, VT, FF, FS, GS, RS, NEL, LS and PS; the breaks are dropped.
QStringList split_lines(const QString &text);

}  // namespace subtitleutil
