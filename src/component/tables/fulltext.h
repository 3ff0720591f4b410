#pragma once

#include "component/tables/gridrowsync.h"

#include <QList>
#include <QString>

// The full text of a row list (`quanwen`: every row's text, joined without a separator), kept
// beside the list as a sync changes it.
namespace fulltext {

// Every row's text joined.
QString join(const QList<srtrow::srt_row> &rows);

// `text` after `synced` brought `rows` in step: the changed rows' texts are replaced where they
// stand; after a full read, a move, or a text that no longer holds them, it is joined again.
void follow(QString &text, const QList<srtrow::srt_row> &rows, const GridRowSync::Result &synced);

}  // namespace fulltext
