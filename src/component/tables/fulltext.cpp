#include "component/tables/fulltext.h"

namespace fulltext {

QString join(const QList<srtrow::srt_row> &rows)
{
    qsizetype size = 0;
    for (const srtrow::srt_row &row : rows)
        size += row.text.size();
    QString text;
    text.reserve(size);
    for (const srtrow::srt_row &row : rows)
        text += row.text;
    return text;
}

void follow(QString &text, const QList<srtrow::srt_row> &rows, const GridRowSync::Result &synced)
{
    if (synced.full || synced.moved) {
        text = join(rows);
        return;
    }
    // Rows before a changed one already hold their new text, in `rows` and in `text` alike.
    qsizetype offset = 0;
    qsizetype counted = 0;
    for (const auto &[row, before] : synced.texts) {
        for (; counted < row; ++counted)
            offset += rows[counted].text.size();
        if (offset + before.size() > text.size() || QStringView(text).mid(offset, before.size()) != before) {
            text = join(rows);  // set elsewhere since: it does not hold the rows
            return;
        }
        text.replace(offset, before.size(), rows[row].text);
    }
}

}  // namespace fulltext
