#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>

// The "×" beside an uploaded subtitle removes the upload and the rows read from it, with their
// translations and dubbing: it asks first, naming what goes.
namespace uploadremoval {

// "将删除已上传的字幕和 1333 条译文，删除后无法恢复，确定要继续吗？": the upload, then the
// translations and dubbed rows among `rows` that go with it, where there are any.
QString question(const QList<srtrow::srt_row> &rows);

// Asks `question(rows)` with a destructive confirm button; true when the user confirmed.
bool confirm(const QList<srtrow::srt_row> &rows);

}  // namespace uploadremoval
