#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTimer;

// Row results of a long run, handed on in bunches at most every `interval_ms` (at once when 0):
// a page that repaints its table per bunch instead of per row stays cheap however fast the
// results come. The rows keep their order.
class RowReportBatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowReportBatch)

public:
    RowReportBatch(int interval_ms, QObject *parent);

    void add(int row, const QString &text, bool ok);
    // Hands on what has come so far.
    void flush();
    // Forgets what has not been handed on.
    void clear();

signals:
    void row_done(int row, const QString &text);
    void row_failed(int row, const QString &text);

private:
    struct Report {
        int row;
        QString text;
        bool ok;
    };
    QList<Report> m_reports;
    QTimer *m_timer;
};
