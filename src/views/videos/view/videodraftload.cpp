/*
 * Looks a draft up by its id and tells the user when there is none, so a caller only has to stop
 * on nullopt.
 */
#include "views/videos/view/videodraftload.h"

#include "utils/database/dbdatabase.h"
#include "utils/messages/message.h"

std::optional<QVariantMap> load_video_draft(const QString &vid)
{
    if (vid.isEmpty()) {
        pageMessage(QStringLiteral("数据不存在，错误码：db-00001"));
        return std::nullopt;
    }
    std::optional<QVariantMap> record = DbDatabse().get_video(vid);
    if (!record)
        pageMessage(QStringLiteral("数据不存在，错误码：db-00002"));
    return record;
}
