#include "views/subtitles/subtitleflowpage.h"

#include "utils/database/dbdatabase.h"
#include "utils/messages/message.h"

#include <QTimer>

SubtitleFlowPage::SubtitleFlowPage(QWidget *parent, const QVariantMap &item_) : HeaderBack(parent, item_), item(item_)
{
}

bool SubtitleFlowPage::init_iteminfo(const QString &vid)
{
    if (vid.isEmpty()) {
        pageMessage(QStringLiteral("数据不存在，错误码：db-00001"));
        return false;
    }
    const std::optional<QVariantMap> record = DbDatabse().get_subtitle(vid);
    if (!record) {
        pageMessage(QStringLiteral("数据不存在，错误码：db-00002"));
        return false;
    }
    _on_record_read(*record);
    item = *record;
    QTimer::singleShot(300, this, [this] { _load_subtables(); });
    return true;
}
