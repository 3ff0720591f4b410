/*
 * Tracks which grid rows a translation run still waits for, using flag vectors indexed by grid
 * row. begin() resets them for a run, then take_row() or take_batch() matches incoming records to
 * asked rows and passes each accepted one to delivered(), which moves the counters.
 */
#include "server/steps/translationjob.h"

#include "utils/web/llmanswer.h"

#include <cmath>

namespace {
const QString kRow = QStringLiteral("row");
const QString kText = QStringLiteral("text");
const QString kTranslation = QStringLiteral("translation");

}  // namespace

void TranslationJob::begin(const QList<int> &rows, const QStringList &texts, int grid_rows)
{
    m_grid_rows = std::max(grid_rows, 0);
    m_asked.assign(size_t(m_grid_rows), 0);
    // Rows start as done, and only an asked row with source text is reopened below, so m_missing
    // equals the number of zeros here.
    m_done.assign(m_asked.size(), 1);
    m_answered_once.assign(m_asked.size(), 0);
    m_texts.assign(m_asked.size(), QString());
    m_missing = 0;
    m_answered = 0;
    m_sent = int(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        // Rows outside the grid and repeats are skipped: for rows 4, 4 the first text counts and
        // the second is ignored.
        if (r < 0 || size_t(r) >= m_asked.size() || m_asked[size_t(r)])
            continue;
        m_asked[size_t(r)] = 1;
        m_texts[size_t(r)] = texts.value(i);
        if (has_source(m_texts[size_t(r)])) {
            m_done[size_t(r)] = 0;
            ++m_missing;
        } else {
            m_answered_once[size_t(r)] = 1;
            ++m_answered;
        }
    }
}

bool TranslationJob::asked(int row) const
{
    return row >= 0 && size_t(row) < m_asked.size() && m_asked[size_t(row)];
}

void TranslationJob::delivered(int row, bool has_text)
{
    if (!asked(row))
        return;
    // Answered and done are separate: an empty answer followed by a real one raises m_answered
    // once, on the first, and lowers m_missing once, on the second.
    if (!m_answered_once[size_t(row)]) {
        m_answered_once[size_t(row)] = 1;
        ++m_answered;
    }
    if (!has_text || m_done[size_t(row)])
        return;
    m_done[size_t(row)] = 1;
    --m_missing;
}

std::optional<TranslationJob::Answer> TranslationJob::take_row(const QVariantMap &answer)
{
    const std::optional<int> row = table_row(answer.value(kRow), m_grid_rows);
    if (!row || !asked(*row) || !answer.contains(kTranslation)
        || !llmanswer::same_source(answer.value(kText).toString(), m_texts[size_t(*row)]))
        return std::nullopt;
    Answer out{*row, answer.value(kTranslation).toString()};
    delivered(out.row, !out.translation.trimmed().isEmpty());
    return out;
}

QList<TranslationJob::Answer> TranslationJob::take_batch(const QVariantList &result)
{
    QList<Answer> out;
    for (const QVariant &entry : result) {
        const QVariantMap record = entry.toMap();
        const std::optional<int> row = table_row(record.value(kRow), m_grid_rows);
        if (!row || !asked(*row))
            continue;
        // A row repeated in the batch is returned each time, though delivered() counts it once.
        out.append({*row, record.value(kTranslation).toString()});
        delivered(*row, !out.last().translation.trimmed().isEmpty());
    }
    return out;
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
    // With 10 rows, 3.0 gives row 3, while 3.5, -1 and 10 give nothing; the finite test comes
    // before the cast to int, which needs a value in range.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number >= rows)
        return std::nullopt;
    return int(number);
}

QString TranslationJob::progress_text(double percent)
{
    return QStringLiteral("正在翻译:") + QString::number(percent, 'f', 1) + u'%';
}
