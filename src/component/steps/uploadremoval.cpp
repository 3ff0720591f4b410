/*
 * Words the question asked before an upload is removed and shows it. The counts are taken from the
 * rows passed in, so the text matches the list at the moment of asking.
 */
#include "component/steps/uploadremoval.h"

#include "utils/messages/message.h"

#include <QStringList>

namespace uploadremoval {

QString question(const QList<srtrow::srt_row> &rows)
{
    qsizetype translated = 0;
    qsizetype dubbed = 0;
    for (const srtrow::srt_row &row : rows) {
        // A missing translation and an empty one both count as none; the same holds for the dubbed
        // path.
        if (!row.translation.value_or(QString()).isEmpty())
            ++translated;
        if (!row.successpath.value_or(QString()).isEmpty())
            ++dubbed;
    }
    QStringList parts{QStringLiteral("已上传的字幕")};
    if (translated > 0)
        parts << QStringLiteral("%1 条译文").arg(translated);
    if (dubbed > 0)
        parts << QStringLiteral("%1 条配音").arg(dubbed);
    // The last part is split off to follow "和": 2 translations and 1 dubbed row give "已上传的字幕、2
    // 条译文和 1 条配音", while the upload alone stands without a joiner.
    QString named = parts.takeLast();
    if (!parts.isEmpty())
        named = parts.join(QStringLiteral("、")) + QStringLiteral("和 ") + named;
    return QStringLiteral("将删除") + named + QStringLiteral("，删除后无法恢复，确定要继续吗？");
}

bool confirm(const QList<srtrow::srt_row> &rows)
{
    return showMessage(question(rows), QStringLiteral("删除已上传的字幕"), QStringLiteral("删除"), QStringLiteral("取消"),
                       nullptr, false, true);
}

}  // namespace uploadremoval
