// VideoView: the dubbing step's set-up and options: dubbing mode, emotion control, the
// audio-to-picture alignment, the separated tracks, and their restore from the record.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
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

namespace emo = records::emo_json;
namespace tts = records::tts_type;

namespace {

std::optional<ojson::Value> stored_record(const QVariantMap &item, const QString &field)
{
    return VideoView::_json_object(records::text(item, field));
}

kit::RoundMenu *menu_for(kit::DropDownPushButton *button)
{
    auto *menu = new kit::RoundMenu(button);
    menu->setItemHeight(38);
    button->setMenu(menu);
    return menu;
}

kit::ColoredFluentIcon help_icon() { return MyFluentIcon::WHAT.colored(QColor(0x11, 0x11, 0x11), QColor(0xff, 0xff, 0xff)); }

}  // namespace

QList<QVariantMap> VideoView::yinhuaduiqi_modes()
{
    const auto mode = [](const char *name, const char16_t *title, const char16_t *desc) {
        return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("title"), QString::fromUtf16(title)},
                           {QStringLiteral("desc"), QString::fromUtf16(desc)}};
    };
    return {mode("speedframe", u"动态律动模式", u"优先保持画面的连贯表达，微调节奏以配合语音情绪。适合内容紧凑、画面丰富的视频。"),
            mode("pauseframe", u"沉浸教学模式", u"注重信息的清晰传达，在关键节点给予足够的展示时间。适合无人物口型的图文演示与课程。"),
            mode("borrframe", u"自然语境模式", u"充分利用说话间的自然停顿与留白，保持原汁原味的镜头体验。适合对话为主的叙事画面。"),
            mode("repeatframe", u"景别延展模式", u"重组与延展画面镜头，确保视听节奏的顺畅过度。适合画面素材较少、需要时长补足的场景。")};
}

std::optional<ojson::Value> VideoView::_json_object(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    std::optional<ojson::Value> parsed = ojson::loads(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed;
}

void VideoView::_emit_dub_record(const QString &field, const ojson::Value &record)
{
    emit videosBus.up_home_dbdata(vid, field, QString::fromUtf8(ojson::dumps(record, true)));
}

void VideoView::_init_dub()
{
    CheckBox_notsub->show();
    CheckBox_notsub->setToolTip(QStringLiteral("勾选后导出视频时不添加字幕"));
    connect(CheckBox_notsub, &QCheckBox::toggled, this, &VideoView::on_CheckBox_notsub);

    get_tts_single.reset();
    dub_wav_path.clear();
    clone_wav_path.clear();
    select_voice = ojson::Value::object();
    _tts_type = tts::default_record();
    emo_json = emo::default_record();
    audiobar = nullptr;
    _palyBodyLabel = nullptr;

    const QString draftdir = records::info::draftdir(item);
    success_cut_dir = draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(draftfiles::success_cut);
    if (!success_cut_dir.isEmpty())
        QDir().mkpath(success_cut_dir);

    PushButton_dub_9->setIcon(kit::FluentIcon::UP);
    connect(PushButton_dub_9, &QAbstractButton::clicked, this, &VideoView::_on_up_emo_audio_path);
    TransparentToolButton_dub_7->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_dub_7, &QAbstractButton::clicked, this, &VideoView::_on_close_emo_clonepath);
    // Nothing to clear until a reference is uploaded.
    TransparentToolButton_dub_7->hide();
    TransparentToolButton_dub_10->setIcon(kit::FluentIcon::HEADPHONE);
    connect(TransparentToolButton_dub_10, &QAbstractButton::clicked, this, &VideoView::play_emo_audio_path);
    TransparentToolButton_dub_10->hide();

    PushButton_dub_11->hide();
    frame_dub_runload->hide();
    TransparentToolButton_3->setIcon(kit::FluentIcon::SETTING);
    TransparentToolButton_3->setToolTip(QStringLiteral("高级参数配置"));
    connect(TransparentToolButton_3, &QAbstractButton::clicked, this, &VideoView::_on_open_ttsconfig);
    TransparentToolButton_3->hide();

    dub_run = new DubRunStep(this, draftdir);
    _dub_view().bind(*dub_run, *this);

    start_dub_init();
}

void VideoView::start_dub_init()
{
    init_emo_view();
    runload_text_dub->setTextColor(QColor(0x66, 0x66, 0x66), QColor(0xaa, 0xaa, 0xaa));
    PrimaryPushButton_dub->setIcon(kit::FluentIcon::SYNC);
    connect(PrimaryPushButton_dub, &QAbstractButton::clicked, this, &VideoView::_on_start_tts);
    PushButton_dub_5->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(PushButton_dub_5, &QAbstractButton::clicked, this, &VideoView::_stop_tts_http);
    PushButton_dub_5->hide();
    kit::RoundMenu *formats = menu_for(DropDownPushButton_dub_1);
    for (const QString &ext : {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("flac"),
                               QStringLiteral("aac"), QStringLiteral("wma"), QStringLiteral("aiff"), QStringLiteral("ogg")}) {
        auto *action = new kit::Action(QLatin1Char('.') + ext, formats);
        connect(action, &QAction::triggered, this, [this, ext] { _save_audio_file(ext); });
        formats->addAction(action);
    }
    is_play_yinse = false;
    TransparentToolButton_dub_9->setIcon(kit::FluentIcon::HEADPHONE);
    TransparentToolButton_dub_9->setToolTip(QStringLiteral("试听音色"));
    connect(TransparentToolButton_dub_9, &QAbstractButton::clicked, this, &VideoView::play_audio_path);
    TransparentToolButton_dub_9->hide();
    DropDownPushButton_dub_3->setIcon(kit::FluentIcon::MICROPHONE);
    connect(DropDownPushButton_dub_3, &QAbstractButton::clicked, this, &VideoView::_on_soundselect_All);
}

void VideoView::init_emo_view()
{
    kit::RoundMenu *modes = menu_for(DropDownPushButton_dub_2);
    for (const QString &key : {tts::modes::voice, tts::modes::clone, tts::modes::roles}) {
        auto *action = new kit::Action(tts::title_of(key), modes);
        connect(action, &QAction::triggered, this, [this, key] { _select_voice_type(key, tts::title_of(key)); });
        modes->addAction(action);
    }
    TransparentToolButton_dub_5->setIcon(help_icon());
    connect(TransparentToolButton_dub_5, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_dub_5);

    kit::RoundMenu *emotions = menu_for(DropDownPushButton_dub_4);
    for (const qint64 key : {emo::own_emotion, emo::from_source_audio, emo::from_reference, emo::from_text}) {
        const QString title = emo::menu_title(key, true);
        auto *action = new kit::Action(title, emotions);
        connect(action, &QAction::triggered, this, [this, key, title] { _select_emo_type(key, title); });
        emotions->addAction(action);
    }
    TransparentToolButton_dub_6->setIcon(help_icon());
    connect(TransparentToolButton_dub_6, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_dub_6);

    frame_dub_emo_text->hide();
    frame_dub_emo_audio->hide();
    DoubleSpinBox_dub_1->setToolTip(QStringLiteral("权重越大情感融合表现越浓烈,范围[0-1]"));
    connect(DoubleSpinBox_dub_1, &QDoubleSpinBox::valueChanged, this, &VideoView::on_DoubleSpinBox_dub_1_changed);
    connect(LineEdit_dub_1, &QLineEdit::editingFinished, this, &VideoView::on_editing_finished);
}

void VideoView::_select_voice_type(const QString &key, const QString &title)
{
    clone_wav_path.clear();
    _tts_type.insert(tts::keys::name, key);
    _tts_type.insert(tts::keys::title, title);
    const bool roles = key == tts::modes::roles;
    if (key == tts::modes::voice) {
        _up_select_voice();
        frame_dub_5->show();
        TransparentToolButton_dub_9->show();
        stackedWidget_dub->setCurrentIndex(0);
        stackedWidget_dub->show();
    } else if (key == tts::modes::clone) {
        frame_dub_5->hide();
        stackedWidget_dub->hide();
        TransparentToolButton_dub_9->hide();
    } else if (roles) {
        frame_dub_5->hide();
        TransparentToolButton_dub_9->hide();
    } else {
        return;
    }
    if (_DubSubTableWidget)
        _DubSubTableWidget->setColumnHidden(6, !roles);
    DropDownPushButton_dub_2->setText(title);
    _emit_dub_record(db_taskfields::videos::voice_record, select_voice);
    _emit_dub_record(db_taskfields::videos::tts_type, _tts_type);
}

void VideoView::_select_emo_type(qint64 key, const QString &title)
{
    if (key < emo::own_emotion || key > emo::from_text)
        return;
    frame_dub_2->setVisible(key == emo::from_reference || key == emo::from_text);
    frame_dub_emo_audio->setVisible(key == emo::from_reference);
    frame_dub_emo_text->setVisible(key == emo::from_text);
    DropDownPushButton_dub_4->setText(title);
    emo_json.insert(emo::keys::index, key);
    emo_json.insert(emo::keys::title, title);
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _emit_dub_record(db_taskfields::videos::emo_json, emo_json);
}

void VideoView::on_editing_finished()
{
    emo_json.insert(emo::keys::emotion_text, LineEdit_dub_1->text());
    _emit_dub_record(db_taskfields::videos::emo_json, emo_json);
}

void VideoView::on_DoubleSpinBox_dub_1_changed(double value)
{
    emo_json.insert(emo::keys::emotion_alpha, value);
    _emit_dub_record(db_taskfields::videos::emo_json, emo_json);
}

void VideoView::_init_yinhuaduiqi()
{
    TransparentToolButton_6->setToolTip(QStringLiteral("删除已完成的人声分离素材"));
    TransparentToolButton_6->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_6, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_6);
    sep_state = QFileInfo(audio_sep_back).isFile() && QFileInfo(audio_sep_voice).isFile();
    TransparentToolButton_6->setVisible(sep_state);

    yinhuaDuiqiList.clear();
    for (const QVariantMap &mode : yinhuaduiqi_modes())
        yinhuaDuiqiList << mode;
    select_yinhuaduiqi.clear();
    kit::RoundMenu *menu = menu_for(DropDownPushButton_dub_5);
    for (qsizetype i = 0; i < yinhuaDuiqiList.size(); ++i) {
        auto *action = new kit::Action(yinhuaDuiqiList[i].toMap().value(QStringLiteral("title")).toString(), menu);
        connect(action, &QAction::triggered, this, [this, position = int(i) + 1] { _on_select_yinhuaduiqi(position); });
        menu->addAction(action);
    }
    // A stored position outside the list counts as no choice.
    const qint64 stored = db_taskfields::position(item, db_taskfields::videos::alignment_mode);
    if (stored >= 1 && stored <= yinhuaDuiqiList.size())
        _on_select_yinhuaduiqi(int(stored));
    TransparentToolButton_dub_8->setIcon(help_icon());
    connect(TransparentToolButton_dub_8, &QAbstractButton::clicked, this, &VideoView::on_TransparentToolButton_dub_8);
}

void VideoView::_on_select_yinhuaduiqi(int index)
{
    if (index < 1 || index > yinhuaDuiqiList.size())
        return;
    select_yinhuaduiqi = yinhuaDuiqiList[index - 1].toMap();
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::alignment_mode, index);
    DropDownPushButton_dub_5->setText(select_yinhuaduiqi.value(QStringLiteral("title")).toString());
}

void VideoView::on_TransparentToolButton_dub_5()
{
    pageRichMessage(QStringLiteral("<br><b>固定音色：</b><br>使用一个音色完成全部配音，效果最佳。<br><br><b>原声克隆：</b><br>"
                               "使用视频中的原音频文件，自动完成原声克隆，语调、情感表达还原度高,(语种不对称时可能配音异样)。"
                               "<br><br><b>分角色配音：</b><br>为不同的字幕设置不同的发言人<br><br>"),
                QStringLiteral("配音方式设置"));
}

void VideoView::on_TransparentToolButton_dub_6()
{
    pageRichMessage(QStringLiteral("<br><b>与音色相同：</b><br>使用音色的情感。<br><br><b>使用视频参考情感：</b><br>"
                               "参考视频中的语句情感，AI根据视频中的情感配音，语调、情感表达还原度高。<br><br>"
                               "<b>上传参考音频情感：</b><br>上传情感参考音频，AI根据上传音频的情感配音，语调、情感表达还原度高。"
                               "<br><br><b>使用文本情感控制：</b><br>输入文本控制情感，如：用惊恐的语气。<br><br>"
                               "仅在使用固定音色配音时有效"),
                QStringLiteral("情感控制设置"));
}

void VideoView::on_TransparentToolButton_dub_8()
{
    QString message = QStringLiteral("<br>");
    for (const QVariant &entry : std::as_const(yinhuaDuiqiList)) {
        const QVariantMap mode = entry.toMap();
        message += QStringLiteral("<b>") + mode.value(QStringLiteral("title")).toString() + QStringLiteral("</b><br>") +
                   mode.value(QStringLiteral("desc")).toString() + QStringLiteral("<br><br>");
    }
    pageRichMessage(message, QStringLiteral("音画对齐设置"));
}

void VideoView::on_TransparentToolButton_6()
{
    if (!showMessage(QStringLiteral("确定要删除已完成的人声分离素材吗？"), QStringLiteral("提示"), QStringLiteral("确定删除"),
                     QStringLiteral("取消"), nullptr, false, true))
        return;
    utool::delete_draft_file(records::info::draftdir(item), audio_sep_back);
    utool::delete_draft_file(records::info::draftdir(item), audio_sep_voice);
    sep_state = false;
    TransparentToolButton_6->hide();
}

void VideoView::_load_dub_choices()
{
    if (!dub_run)
        return;
    if (std::optional<ojson::Value> voice = stored_record(item, db_taskfields::videos::voice_record))
        select_voice = std::move(*voice);
    if (std::optional<ojson::Value> emotion = stored_record(item, db_taskfields::videos::emo_json)) {
        emo_json = std::move(*emotion);
        if (const QString text = emo::emotion_text(emo_json); !text.isEmpty())
            LineEdit_dub_1->setText(text);
        const QString audio = emo::audio(emo_json);
        _up_emo_audio_status(!audio.isEmpty(), audio);
        if (const std::optional<double> alpha = emo::emotion_alpha(emo_json); alpha && *alpha != 0)
            DoubleSpinBox_dub_1->setValue(*alpha);
    }
    _select_emo_type(emo::index(emo_json), emo::shown_title(emo_json, true));
    if (std::optional<ojson::Value> mode = stored_record(item, db_taskfields::videos::tts_type))
        _tts_type = std::move(*mode);
    _select_voice_type(tts::name(_tts_type), tts::title(_tts_type));
    const QString dubbed = records::text(item, db_taskfields::videos::dubbed_audio);
    if (!dubbed.isEmpty() && QFileInfo(dubbed).isFile()) {
        dub_wav_path = dubbed;
        _init_success_wav(true);
    } else {
        _init_success_wav(false);
    }
}
