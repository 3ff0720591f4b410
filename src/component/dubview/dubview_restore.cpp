// DubView: the dubbing settings of a draft record put back when the draft opens.
#include "component/dubview/dubview.h"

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

    if (read_record(item, db_taskfields::dubs::voice_record, ojson::Value::object(), select_voice) == Stored::Broken)
        return broken(db_taskfields::dubs::voice_record);

    switch (read_record(item, db_taskfields::dubs::emo_json, emo::default_record(), emo_json)) {
    case Stored::Broken:
        return broken(db_taskfields::dubs::emo_json);
    case Stored::Read: {
        // The field first: the operations below copy it back into the record.
        if (const QString text = emo::emotion_text(emo_json); !text.isEmpty())
            LineEdit_dub_1->setText(text);
        const QString audio = emo::audio(emo_json);
        _up_emo_audio_status(!audio.isEmpty(), audio);
        if (const std::optional<double> alpha = emo::emotion_alpha(emo_json))
            DoubleSpinBox_dub_1->setValue(*alpha);
        break;
    }
    case Stored::Absent:
        break;
    }
    _select_emo_type(emo::index(emo_json), emo::shown_title(emo_json, false));

    // A stored mode without its title shows the mode's own title, not the default mode's.
    switch (read_record(item, db_taskfields::dubs::tts_type, tts::default_record(), _tts_type)) {
    case Stored::Broken:
        return broken(db_taskfields::dubs::tts_type);
    case Stored::Read:
        if (!ojson::loads(db_taskfields::text(item, db_taskfields::dubs::tts_type).toUtf8())->contains(tts::keys::title))
            _tts_type.insert(tts::keys::title, tts::title_of(tts::name(_tts_type)));
        break;
    case Stored::Absent:
        break;
    }
    _select_voice_type(tts::name(_tts_type), tts::title(_tts_type));

    const QString finished = db_taskfields::text(item, db_taskfields::dubs::dubbed_audio);
    if (!finished.isEmpty() && QFileInfo::exists(finished)) {
        dub_wav_path = finished;
        _init_success_wav(true);
    } else {
        _init_success_wav(false);
    }
    return true;
}
