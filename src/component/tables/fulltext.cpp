#include "component/tables/fulltext.h"

QString FullText::join(const QList<srtrow::srt_row> &rows)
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

const QString &FullText::text(const QList<srtrow::srt_row> &rows) const
{
    if (m_stale) {
        m_text = join(rows);
        m_stale = false;
    }
    return m_text;
}

void FullText::follow(const QList<srtrow::srt_row> &rows, const GridRowSync::Result &synced)
{
    // A text to be joined anyway is joined from the rows as they are then, these changes included.
    if (m_stale || synced.full || synced.moved) {
        m_stale = true;
        m_text.clear();
        return;
    }
    // Rows before a changed one already hold their new text, in `rows` and in the text alike.
    qsizetype offset = 0;
    qsizetype counted = 0;
    for (const auto &[row, before] : synced.texts) {
        for (; counted < row; ++counted)
            offset += rows[counted].text.size();
        if (offset + before.size() > m_text.size() || QStringView(m_text).mid(offset, before.size()) != before) {
            // Set elsewhere since: it does not hold the rows.
            m_stale = true;
            m_text.clear();
            return;
        }
        m_text.replace(offset, before.size(), rows[row].text);
    }
}

void FullText::clear()
{
    m_text.clear();
    m_stale = false;
}
