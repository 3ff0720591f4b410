/*
 * Decides whether a new reading of a subtitle file may replace the rows on a page, asking the user
 * only when the rows shown differ from the earlier reading.
 */
#include "component/steps/subtitlereread.h"

#include "utils/messages/message.h"

#include <algorithm>

namespace subtitlereread {

bool same_rows(const QList<srtrow::srt_row> &a, const QList<srtrow::srt_row> &b)
{
    // The four-iterator form also compares lengths, so a list that is merely the start of the
    // other is unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const srtrow::srt_row &x, const srtrow::srt_row &y) {
        // A missing translation counts as equal to an empty one.
        return x.start == y.start && x.end == y.end && x.text == y.text
            && x.translation.value_or(QString()) == y.translation.value_or(QString());
    });
}

Outcome take(const QList<srtrow::srt_row> &shown, const QList<srtrow::srt_row> &before, const QList<srtrow::srt_row> &now)
{
    if (same_rows(before, now))
        return Outcome::Unchanged;
    // The short circuit keeps the dialog away from unedited rows.
    return same_rows(shown, before) || showMessage(question, QStringLiteral("提示"), confirm_text) ? Outcome::Taken
                                                                                                : Outcome::Declined;
}

}  // namespace subtitlereread
