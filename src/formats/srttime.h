#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// The one reader of time texts: SRT times (and every time text of a row) and WebVTT times, with
// the characters the cue reader tells time lines by; and the writers of SRT and WebVTT times.
namespace srttime {

inline bool is_ascii_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The separators SRT writers put between a time's fields, full-width forms included.
inline bool is_colon(QChar c) { return c == u':' || c == u'\uFF1A'; }
inline bool is_time_separator(QChar c)
{
    return is_colon(c) || c == u',' || c == u'.' || c == u'\uFF0C' || c == u'\uFF0E' || c == u'\u3002';
}

// White space as the readers skip it: ASCII spaces and controls, and Unicode spaces.
inline bool is_space(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D) || (u >= 0x80 && c.isSpace());
}

inline bool all_digits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!is_ascii_digit(c))
            return false;
    return true;
}

// A time as SRT readers take it, and the one reader of the rows' time texts: "H:MM:SS,mmm",
// "H:MM:SS" (no fraction), "MM:SS,mmm" or "MM:SS"; the fields of any width, separated by ":", ","
// or "." (full-width forms too); the fraction is a count of milliseconds ("5" is 5 ms, as SRT
// writers mean it). White space around the time is ignored; anything else reads as nothing, as
// does a time beyond kMaxTimeMs.
std::optional<qint64> parse_time(QStringView text);

// The latest time the readers take: "999999999:59:59,999", just under a billion hours.
inline constexpr qint64 kMaxTimeMs = 999999999LL * 3600000 + 3599999;

// WebVTT as its algorithm reads it: "H:MM:SS.mmm" (hours of any width) or "MM:SS.mmm", minutes
// and seconds of two digits up to 59, the fraction of three digits (two read leniently, "50" is
// 500 ms, where nothing is glued to them). The whole text, or with `used` its start, which the
// time's length is written to.
std::optional<qint64> parse_vtt_time(QStringView text, qsizetype *used = nullptr);

// A row's time text as parse_time reads it; 0 when it does not read.
qint64 time_str_to_ms(const QString &time_str);

// A row's time text as an export writes it: its separators "," for SRT, "." for WebVTT
// (`target_fmt` "vtt"), ",000" added where it has no fraction; empty gives 00:00:00,000.
QString format_time_for_export(const QString &time_str, const QString &target_fmt);
// The same, appended to out; vtt selects "." before the milliseconds, else ",".
void append_time_for_export(QString &out, QStringView time_str, bool vtt);
// "HH:MM:SS,mmm"; negative, not-a-number and infinite values give 00:00:00,000.
QString format_timestamp(double ms);
// The same for whole milliseconds, exact over the whole range.
QString format_timestamp_ms(qint64 ms);
// "HH:MM:SS,mmm" appended to out: each field zero-padded to its width, wider hours as they are.
void append_clock(QString &out, qint64 hours, qint64 minutes, qint64 seconds, qint64 millis);

}  // namespace srttime
