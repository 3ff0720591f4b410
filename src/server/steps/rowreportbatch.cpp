/*
 * Collects row results and emits them in order, when a single-shot timer fires or a caller
 * flushes.
 */
#include "server/steps/rowreportbatch.h"

#include <QTimer>

#include <utility>

RowReportBatch::RowReportBatch(int interval_ms, QObject *parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(interval_ms);
    connect(m_timer, &QTimer::timeout, this, &RowReportBatch::flush);
}

void RowReportBatch::add(int row, const QString &text, bool ok)
{
    m_reports.append({row, text, ok});
    // A running timer is not restarted, or steady rows would keep putting it off: with 50 ms, rows
    // at 0, 10 and 45 ms go out together at about 50.
    if (m_timer->interval() <= 0)
        flush();
    else if (!m_timer->isActive())
        m_timer->start();
}

void RowReportBatch::flush()
{
    m_timer->stop();
    // Taken out first, so a slot that calls add() or clear() does not change the list being
    // walked.
    const QList<Report> reports = std::exchange(m_reports, {});
    for (const Report &report : reports) {
        if (report.ok)
            emit row_done(report.row, report.text);
        else
            emit row_failed(report.row, report.text);
    }
}

void RowReportBatch::clear()
{
    m_timer->stop();
    m_reports.clear();
}
