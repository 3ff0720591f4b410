// DubView: the dubbing settings of a draft record put back when the draft opens.
#include "component/dubview/dubview.h"

#include "component/panels/dubpanel.h"
#include "config/devlog.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/emojson.h"
#include "utils/records/flowdata.h"
#include "utils/records/ttstype.h"
#include "widgets/emptyview.h"

#include <QFileInfo>

namespace emo = records::emo_json;
namespace tts = records::tts_type;

namespace {

enum class Stored { Absent, Read, Broken };

// A stored JSON record of the draft. A record that lacks keys of `defaults` takes their values,
// so an older or hand-edited draft opens with the defaults where it says nothing.
Stored read_record(const QVariantMap &item, const QString &column, const ojson::Value &defaults, ojson::Value &out)
{
    const QString text = db_taskfields::text(item, column);
    if (text.isEmpty())
        return Stored::Absent;
    std::optional<ojson::Value> parsed = ojson::loads(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return Stored::Broken;
    out = defaults;
    for (const ojson::Member &member : parsed->members())
        out.insert(member.first, member.second);
    return Stored::Read;
}

}  // namespace

bool DubView::add_iteminfo(const QVariantMap &item_)
{
    item = item_;
    vid = records::draftitem::vid(item);
    flow_srt_path = records::flowdata::flow_srt_path(item);
    const auto broken = [this](const QString &column) {
        dev_log(QStringLiteral("草稿设置无法解析：") + column);
        EmptyView->loading->hide();
        pageMessage(QStringLiteral("读取配音设置失败，请检查草稿是否损坏。"));
        return false;
    };

    DubPanel::Stored stored;
    if (read_record(item, db_taskfields::dubs::voice_record, ojson::Value::object(), stored.voice) == Stored::Broken)
        return broken(db_taskfields::dubs::voice_record);

    ojson::Value emotion;
    switch (read_record(item, db_taskfields::dubs::emo_json, emo::default_record(), emotion)) {
    case Stored::Broken:
        return broken(db_taskfields::dubs::emo_json);
    case Stored::Read:
        stored.emotion = std::move(emotion);
        break;
    case Stored::Absent:
        break;
    }

    // A stored mode without its title shows the mode's own title, not the default mode's.
    ojson::Value mode;
    switch (read_record(item, db_taskfields::dubs::tts_type, tts::default_record(), mode)) {
    case Stored::Broken:
        return broken(db_taskfields::dubs::tts_type);
    case Stored::Read:
        if (!ojson::loads(db_taskfields::text(item, db_taskfields::dubs::tts_type).toUtf8())->contains(tts::keys::title))
            mode.insert(tts::keys::title, tts::title_of(tts::name(mode)));
        stored.mode = std::move(mode);
        break;
    case Stored::Absent:
        break;
    }

    stored.track = db_taskfields::text(item, db_taskfields::dubs::dubbed_audio);
    dub_panel()->restore(stored);
    return true;
}
