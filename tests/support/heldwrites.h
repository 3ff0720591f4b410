#pragma once

#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavethread.h"

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>

namespace testsupport {

// Holds every write open on the worker until the test lets it go, and notes when each one starts
// and ends (by the first row's text).
class HeldWrites final : public SubtitleWriteHooks {
public:
    void starting(const SubtitleSave &save) override
    {
        note(QStringLiteral("start ") + save.rows.value(0).text);
        {
            const QMutexLocker lock(&m_mutex);
            m_rows_seen << save.rows.constData();
        }
        m_started.fetchAndAddRelease(1);
        m_go.acquire();
    }
    void ended(const SubtitleSave &save) override { note(QStringLiteral("end ") + save.rows.value(0).text); }
    int started() const { return m_started.loadAcquire(); }
    void letGo(int writes = 1) { m_go.release(writes); }
    QStringList events() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_events;
    }
    // The memory of each write's rows, in order.
    QList<const srtrow::srt_row *> rowsSeen() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_rows_seen;
    }

private:
    void note(const QString &event)
    {
        const QMutexLocker lock(&m_mutex);
        m_events << event;
    }

    QAtomicInt m_started;
    QSemaphore m_go;
    mutable QMutex m_mutex;
    QStringList m_events;
    QList<const srtrow::srt_row *> m_rows_seen;
};

}  // namespace testsupport
