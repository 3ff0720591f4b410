/*
 * Tracks one translation run with two flag arrays, one entry per grid row, and a counter of rows
 * still owed. begin() sets them up, and take_batch() writes answers into the table and the row
 * list and reports each to delivered(), which lowers the counter. end() resets the worker alone,
 * so flags, counter and serial stay readable until the next begin().
 */
#include "component/translationjob.h"

#include "utils/subtitle/srtrow.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

void TranslationJob::begin(Worker worker, const QList<int> &rows, const QList<int> &needed, int grid_rows)
{
    m_worker = worker;
    ++m_serial;
    m_asked.assign(size_t(std::max(grid_rows, 0)), 0);
    // Rows start as done and the needed ones are reopened below, so delivered() ignores rows that
    // owe nothing.
    m_done.assign(m_asked.size(), 1);
    for (const int r : rows)
        if (r >= 0 && size_t(r) < m_asked.size())
            m_asked[size_t(r)] = 1;
    m_missing = 0;
    for (const int r : needed) {
        // Testing m_done counts a duplicate once: needed rows 2, 2, 3, all asked for, leave
        // m_missing at 2.
        if (r >= 0 && size_t(r) < m_done.size() && m_asked[size_t(r)] && m_done[size_t(r)]) {
            m_done[size_t(r)] = 0;
            ++m_missing;
        }
    }
}

void TranslationJob::end()
{
    m_worker = Worker::None;
}

bool TranslationJob::asked(int row) const
{
    return row >= 0 && size_t(row) < m_asked.size() && m_asked[size_t(row)];
}

void TranslationJob::delivered(int row, bool has_text)
{
    if (!has_text || !asked(row) || m_done[size_t(row)])
        return;
    m_done[size_t(row)] = 1;
    --m_missing;
}

std::optional<int> TranslationJob::table_row(const QVariant &value, int rows)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    // With 10 rows, 9.0 names row 9, while 10, 2.5 and -1 are refused.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number >= rows)
        return std::nullopt;
    return int(number);
}

QString TranslationJob::progress_text(double percent)
{
    return QStringLiteral("正在翻译:") + QString::number(percent, 'f', 1) + u'%';
}

int TranslationJob::take_batch(const QVariantList &result, QTableWidget &table, int column, QList<srt_row> &rows)
{
    const int row_count = table.rowCount();
    const QSignalBlocker quiet(&table);
    int last = -1;
    for (const QVariant &entry : result) {
        const QVariantMap record = entry.toMap();
        const std::optional<int> row = table_row(record.value(QStringLiteral("row")), row_count);
        if (!row || !asked(*row))
            continue;
        const QString text = record.value(QStringLiteral("translation")).toString();
        table.setItem(*row, column, new QTableWidgetItem(text));
        if (*row < rows.size())
            rows[*row].translation = text;
        delivered(*row, !text.trimmed().isEmpty());
        // Last in answer order, not the highest: records for rows 5 and then 3 return 3.
        last = *row;
    }
    return last;
}
