// VideoView: the dubbing step's panel and its restore from the record, the audio-to-picture
// alignment, the separated tracks and the uploaded audio's preview.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/panels/dubpanel.h"
#include "component/panels/stepmenus.h"
#include "component/tables/dubtablewidget.h"
#include "config/appglobal.h"
#include "config/gui/myfluenticon.h"
#include "server/engine/ttsthread.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/fileutil.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/emojson.h"
#include "utils/records/info.h"
#include "utils/records/ttstype.h"
#include "utils/records/videoinfo.h"

#include "kit/checkbox.h"
#include "kit/dropdownbutton.h"
#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>


namespace {

// Builds the dubbing step's controls and puts a record's stored choices back into them. Most of
// the work goes through the panel m_dub, so _make_dub_panel has to run before the other methods
// that use it. The alignment menu keeps its modes in yinhuaDuiqiList and the chosen one in
// select_yinhuaduiqi, which the export later reads. Stored JSON fields pass through _json_object,
// so a blank or damaged field counts as nothing stored. The separated tracks are judged by their
// files on disk, and sep_state holds the result.
std::optional<ojson::Value> stored_record(const QVariantMap &item, const QString &field)
{
    return VideoView::_json_object(records::text(item, field));
}

}  // namespace

QList<QVariantMap> VideoView::yinhuaduiqi_modes()
{
    const auto mode = [](const char *name, const char16_t *title, const char16_t *desc) {
        return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("title"), QString::fromUtf16(title)},
                           {QStringLiteral("desc"), QString::fromUtf16(desc)}};
    };
    // The order is part of the stored data: the record keeps a mode's position counted from 1, so
    // a stored 2 means pauseframe. Moving an entry or inserting one in the middle changes what
    // existing records select.
    return {mode("speedframe", u"动态律动模式", u"优先保持画面的连贯表达，微调节奏以配合语音情绪。适合内容紧凑、画面丰富的视频。"),
            mode("pauseframe", u"沉浸教学模式", u"注重信息的清晰传达，在关键节点给予足够的展示时间。适合无人物口型的图文演示与课程。"),
            mode("borrframe", u"自然语境模式", u"充分利用说话间的自然停顿与留白，保持原汁原味的镜头体验。适合对话为主的叙事画面。"),
            mode("repeatframe", u"景别延展模式", u"重组与延展画面镜头，确保视听节奏的顺畅过度。适合画面素材较少、需要时长补足的场景。")};
}

// Blank text, text that does not parse and valid JSON that is not an object, such as [1], all give
// nullopt. A caller that gets a value can therefore use it as an object without testing again.
std::optional<ojson::Value> VideoView::_json_object(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    std::optional<ojson::Value> parsed = ojson::loads(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed;
}

void VideoView::_make_dub_panel()
{
    // The four fields named here are the ones _load_dub_choices reads back from the record; a
    // change to one list needs the same change in the other.
    m_dub = new DubPanel(this, DubPanel::Options{
                                   .video_source = true,
                                   .rows_carry_error = true,
                                   .redo_by_translation = true,
                                   .fields = {db_taskfields::videos::voice_record, db_taskfields::videos::tts_type,
                                              db_taskfields::videos::emo_json, db_taskfields::videos::dubbed_audio},
                                   .export_error_id = QStringLiteral("video_save_audio_file"),
                               });
    verticalLayout_11->insertWidget(0, m_dub);
    m_dub->bind(*this, records::info::draftdir(item));
    connect(m_dub, &DubPanel::separation_toggled, this, &VideoView::on_checkbox_2_toggled);
}

void VideoView::_init_dub()
{
    CheckBox_notsub->show();
    CheckBox_notsub->setToolTip(QStringLiteral("勾选后导出视频时不添加字幕"));
    connect(CheckBox_notsub, &QCheckBox::toggled, this, &VideoView::on_CheckBox_notsub);
    m_dub->make_run();
}

void VideoView::_init_audiobar(SimpleMediaPlayBar *bar, kit::BodyLabel *palyBodyLabel)
{
    m_dub->_init_audiobar(bar, palyBodyLabel);
}

void VideoView::play_up_audio_path() { m_dub->toggle_preview(audio_up_path, *TransparentToolButton_5); }

void VideoView::_on_player_state_changed(const QString &wavpath, bool is_playing)
{
    m_dub->follow_preview(wavpath, is_playing, TransparentToolButton_5, audio_up_path);
}

void VideoView::_init_yinhuaduiqi()
{
    TransparentToolButton_6->setToolTip(QStringLiteral("删除已完成的人声分离素材"));
    TransparentToolButton_6->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_6, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_6);
    // Both tracks must exist before the separation counts as done. With only one of them on disk
    // sep_state is false and the delete button stays hidden.
    sep_state = QFileInfo(audio_sep_back).isFile() && QFileInfo(audio_sep_voice).isFile();
    TransparentToolButton_6->setVisible(sep_state);

    yinhuaDuiqiList.clear();
    for (const QVariantMap &mode : yinhuaduiqi_modes())
        yinhuaDuiqiList << mode;
    // With the modes listed and this choice empty, the export stops and asks for one, until a
    // stored position or a menu pick fills it.
    select_yinhuaduiqi.clear();
    kit::RoundMenu *menu = stepmenus::menu_for(DropDownPushButton_dub_5);
    for (qsizetype i = 0; i < yinhuaDuiqiList.size(); ++i) {
        auto *action = new kit::Action(yinhuaDuiqiList[i].toMap().value(QStringLiteral("title")).toString(), menu);
        // The position is copied into the handler, because i has moved on by the time the action
        // is triggered. It counts from 1: the first action passes 1, not 0.
        connect(action, &QAction::triggered, this, [this, position = int(i) + 1] { _on_select_yinhuaduiqi(position); });
        menu->addAction(action);
    }
    // A stored position outside the list counts as no choice.
    const qint64 stored = db_taskfields::position(item, db_taskfields::videos::alignment_mode);
    // The range is tested on the 64-bit value, before it is narrowed to int. The restore takes the
    // same path as a menu pick, so it also sends the stored position out on the bus once more.
    if (stored >= 1 && stored <= yinhuaDuiqiList.size())
        _on_select_yinhuaduiqi(int(stored));
    TransparentToolButton_dub_8->setIcon(stepmenus::help_icon());
    connect(TransparentToolButton_dub_8, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_dub_8);
}

void VideoView::_on_select_yinhuaduiqi(int index)
{
    // Valid positions run from 1 to the size of the list. With four modes, 3 selects entry 2 of
    // the list, borrframe, while 0 and 5 leave the current choice alone.
    if (index < 1 || index > yinhuaDuiqiList.size())
        return;
    select_yinhuaduiqi = yinhuaDuiqiList[index - 1].toMap();
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::alignment_mode, index);
    DropDownPushButton_dub_5->setText(select_yinhuaduiqi.value(QStringLiteral("title")).toString());
}

void VideoView::on_TransparentToolButton_dub_8()
{
    QString message = QStringLiteral("<br>");
    // as_const keeps the loop from detaching the shared list, which would copy it just for
    // reading.
    for (const QVariant &entry : std::as_const(yinhuaDuiqiList)) {
        const QVariantMap mode = entry.toMap();
        message += QStringLiteral("<b>") + mode.value(QStringLiteral("title")).toString() + QStringLiteral("</b><br>") +
                   mode.value(QStringLiteral("desc")).toString() + QStringLiteral("<br><br>");
    }
    pageRichMessage(message, QStringLiteral("音画对齐设置"));
}

void VideoView::on_TransparentToolButton_6()
{
    // Anything but a confirmation leaves both files and sep_state as they are.
    if (!showMessage(QStringLiteral("确定要删除已完成的人声分离素材吗？"), QStringLiteral("提示"), QStringLiteral("确定删除"),
                     QStringLiteral("取消"), nullptr, false, true))
        return;
    utool::delete_draft_file(records::info::draftdir(item), audio_sep_back);
    utool::delete_draft_file(records::info::draftdir(item), audio_sep_voice);
    // With the flag cleared and the files gone, the next export that wants the background
    // separated asks about the long wait again.
    sep_state = false;
    TransparentToolButton_6->hide();
}

void VideoView::_load_dub_choices()
{
    // Without a run in the panel there is nothing to restore into, and the record's fields are not
    // even read.
    if (!m_dub->has_run())
        return;
    DubPanel::Stored stored;
    // A voice that cannot be read leaves stored.voice at its default, while emotion and mode pass
    // their absence on as nullopt.
    if (std::optional<ojson::Value> voice = stored_record(item, db_taskfields::videos::voice_record))
        stored.voice = std::move(*voice);
    stored.emotion = stored_record(item, db_taskfields::videos::emo_json);
    stored.mode = stored_record(item, db_taskfields::videos::tts_type);
    stored.track = records::text(item, db_taskfields::videos::dubbed_audio);
    m_dub->restore(stored);
}
