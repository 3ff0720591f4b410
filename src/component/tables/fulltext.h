#pragma once

#include "component/tables/gridrowsync.h"

#include <QList>
#include <QString>

// The full text of a page's row list (`quanwen`: every row's text, joined without a separator),
// kept beside the list as syncs change it. A sync that changed a few rows' texts has them replaced
// where they stand; one that read or moved every row leaves the text to be joined when it is next
// read, so an edit after a long list's load joins nothing.
class FullText {
public:
    // Every row's text joined.
    static QString join(const QList<srtrow::srt_row> &rows);

    // The text, given the page's list: joined now when a sync left it to be, else as kept. `rows`
    // must be the list of the last follow(), or one the page changed only through syncs since.
    const QString &text(const QList<srtrow::srt_row> &rows) const;
    // `synced` brought `rows` in step.
    void follow(const QList<srtrow::srt_row> &rows, const GridRowSync::Result &synced);
    // The page is about to change `rows` other than by a sync (empty or replace them): the text
    // stays theirs.
    void keep(const QList<srtrow::srt_row> &rows) { text(rows); }
    // The page put other rows in its list: the text is theirs from now on, joined when read.
    void rows_replaced()
    {
        m_text.clear();
        m_stale = true;
    }

    // A text built row by row, as a load shows its rows.
    void clear();
    void append(const QString &text) { m_text += text; }

private:
    mutable QString m_text;
    // The text no longer holds the rows: join them on the next read.
    mutable bool m_stale = false;
};
