// VideoView: construction, the video area with player and overlay, the step bar and the
// transcription step's controls.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/panels/dubpanel.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/gridsearch.h"
#include "component/panels/styleexportpanel.h"
#include "component/steps/stepbinding.h"
#include "component/steps/uploadremoval.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/videoview/videoviewstyle.h"
#include "config/appglobal.h"
#include "config/language.h"
#include "config/devlog.h"
#include "multimedia/playbutton.h"
#include "multimedia/mediaplaybarbutton.h"
#include "multimedia/standardmediaplaybar.h"
#include "server/steps/transcribestep.h"
#include "server/engine/ttsthread.h"
#include "component/steps/saveflush.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/jsonmanager.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"
#include "utils/records/recordref.h"
#include "widgets/emptyview.h"
#include "widgets/playdialog.h"

#include "kit/fluenticon.h"
#include "kit/mediaplayerbase.h"
#include "kit/pivot.h"
#include "kit/toolbutton.h"
#include "kit/videowidget.h"

#include <QDir>
#include <QFileInfo>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultResolution = QStringLiteral("1920x1080");
constexpr int kBoxWidth = 550;
constexpr int kBoxHeight = 310;
// How narrow the video may get on a small screen before the step controls have to shrink.
constexpr int kMinBoxWidth = 360;

std::optional<QString> optional_text(const QVariantMap &item, const QString &key)
{
    if (!records::RecordRef(item).has(key))
        return std::nullopt;
    return records::text(item, key);
}

// Width and height of a "WxH" text when both are whole numbers above 0; `exact` asks for two parts.
std::optional<QSize> resolution_of(const QString &text, bool exact)
{
    const QStringList parts = text.split(u'x');
    if (parts.size() < 2 || (exact && parts.size() != 2))
        return std::nullopt;
    bool ok_w = false;
    bool ok_h = false;
    const int w = parts[0].toInt(&ok_w);
    const int h = parts[1].toInt(&ok_h);
    if (!ok_w || !ok_h)
        return std::nullopt;
    return QSize(w, h);
}

}  // namespace

VideoView::VideoView(QWidget *parent, const QVariantMap &item_) : VeskBaseQiwdget(parent), item(item_)
{
    set_languages(language_data.languagedata);
    setupUi(this);
    // The transcription options join the form's rows before anything else is built into the page,
    // so that the rows measure as the form's own controls do. The run reports to the busy view.
    EmptyView = new ::EmptyView(this);
    _init_transcription_panel();
    export_panel = new StyleExportPanel(video_out);
    video_out_layout->addWidget(export_panel);
    const StyleExportPanel::SharedWidgets shared = export_panel->shared_widgets();
    frame_yinhua_13 = shared.frame_yinhua_13;
    DropDownPushButton_dub_5 = shared.DropDownPushButton_dub_5;
    TransparentToolButton_dub_8 = shared.TransparentToolButton_dub_8;
    CheckBox_jump = shared.CheckBox_jump;
    CheckBox_bgm = shared.CheckBox_bgm;
    CheckBox_notsub = shared.CheckBox_notsub;
    PushButton_11 = shared.PushButton_11;
    // The step pages' rows only group controls that are disabled together; they draw no panel.
    for (QFrame *strip : stackedWidget->findChildren<QFrame *>()) {
        if (strip->metaObject() == &QFrame::staticMetaObject)
            strip->setFrameShape(QFrame::NoFrame);
    }
    batch_size = appglobal.trans_batch_size;
    trans_panel->CompactSpinBox_5->setValue(batch_size);
    vid = records::draftitem::vid(item);
    audio_path = _record_audio();

    verticalLayout->setSpacing(9);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    connect(PushButton_11, &QAbstractButton::clicked, this, &VideoView::_on_play_all);
    _make_dub_panel();
    CheckBox_bgm->setToolTip(QStringLiteral("开启后会增加耗时，有助于提高识别准确率。纯净人声音频无需开启。"));
    connect(CheckBox_bgm, &QCheckBox::toggled, this, &VideoView::on_checkbox_2_toggled);

    // Without a draft folder there are no working files: a bare name would land in whatever
    // folder the program runs in.
    const QString draftdir = records::info::draftdir(item);
    dev_log(QStringLiteral("草稿路径：") + draftdir);
    const auto in_draft = [&draftdir](const QString &name) {
        return draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(name);
    };
    audio_up_path = optional_text(item, db_taskfields::videos::uploaded_audio);
    audio_sep_back = in_draft(draftfiles::audio_sep_back);
    audio_sep_voice = in_draft(draftfiles::audio_sep_voice);
    dev_log(audio_sep_back + QLatin1Char(' ') + audio_sep_voice);
    TransparentToolButton_6->hide();

    asr_subtitle_file = in_draft(draftfiles::asr_subtitle);
    new_subtitle_file = in_draft(draftfiles::asr_subtitle_new);
    up_subtitle_file = in_draft(draftfiles::up_subtitle);
    trans_subtitle_file = in_draft(draftfiles::trans_subtitle_file);
    srt_dub_data_path = in_draft(draftfiles::srt_dub_data);
    jsonmanager = std::make_unique<JsonManager>(srt_dub_data_path);
    _init_save_step();
    if (!srt_dub_data_path.isEmpty()) {
        QString error;
        const std::optional<ojson::Value> stored = jsonmanager->get_json(ojson::Value::array(), &error);
        if (stored && stored->isArray()) {
            for (const ojson::Value &row : stored->items())
                srt_data_list.append(srtrow::srt_row::fromJson(row));
        } else {
            // The subtitle file is read in its place when the record is opened; the file itself
            // is left until that reading replaces it.
            m_list_unreadable = true;
            dev_log(QStringLiteral("读取字幕列表失败: ") + error);
        }
    }

    EmptyView->setObjectName(QStringLiteral("EmptyView"));
    EmptyView->desc->setText(empty_desc_text);
    verticalLayout->addWidget(EmptyView);
    frame_12->setEnabled(false);

    pivot_data = {{QStringLiteral("video_asr"), QStringLiteral("转写字幕")},
                  {QStringLiteral("video_trans"), QStringLiteral("翻译字幕")},
                  {QStringLiteral("video_dub"), QStringLiteral("字幕配音")},
                  {QStringLiteral("video_out"), QStringLiteral("压制导出")}};
}

VideoView::~VideoView()
{
    saveflush::on_close(*save_step);
    // The job is stopped and waited for before the widgets it reports to go away.
    // Runs still under way are aborted and waited for (bounded) while the page is whole.
    delete m_transcription_panel;
    delete trans_panel;
    trans_panel = nullptr;
    delete proofread_panel;
    delete m_dub;
    if (!new_subtitle_file.isEmpty())
        utool::delete_draft_file(records::info::draftdir(item), new_subtitle_file);
}

QList<LanguageEntry> VideoView::dubbing_languages()
{
    // Chinese goes without a name: the engine detects it.
    return {{QStringLiteral("选择语种"), QStringLiteral("auto"), QString()},
            {QStringLiteral("中文(简体)"), QStringLiteral("zh-cn"), QString()},
            {QStringLiteral("英语"), QStringLiteral("en"), QStringLiteral("English")}};
}

void VideoView::set_languages(const QList<LanguageEntry> &languages)
{
    languagedata = languages;
    langTitleList.clear();
    for (const LanguageEntry &entry : languages)
        langTitleList << entry.title;
}

std::optional<QString> VideoView::_record_audio() const
{
    return optional_text(item, records::info::keys::audio_path);
}

QSize VideoView::video_box(const std::optional<QString> &fenbianlv)
{
    int width = kBoxWidth;
    int height = kBoxHeight;
    const QString text = fenbianlv.value_or(kDefaultResolution);
    if (const std::optional<QSize> size = resolution_of(text, true); size && size->width() > 0 && size->height() > 0) {
        const double w = size->width();
        const double h = size->height();
        if (h > w) {
            height = kBoxHeight;
            width = std::max(kBoxHeight, int(std::nearbyint(kBoxHeight * w / h)));
        } else {
            width = kBoxWidth;
            height = int(std::nearbyint(kBoxWidth * h / w));
        }
    }
    return {width, std::min(height, kBoxHeight)};
}

void VideoView::_init_start()
{
    _init_video_area();
    _init_pivot();
    TransparentToolButton_so = new kit::TransparentToolButton(widget_step);
    TransparentToolButton_so->setObjectName(QStringLiteral("TransparentToolButton_so"));
    TransparentToolButton_so->setIcon(kit::FluentIcon::SEARCH);
    TransparentToolButton_so->setToolTip(QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
    connect(TransparentToolButton_so, &QAbstractButton::clicked, this, [this] { search->toggle(); });
    horizontalLayout->addWidget(TransparentToolButton_so);
    _init_asr();
    _init_trans_sub();
    _init_export();
}

void VideoView::_init_export()
{
    connect(export_panel, &StyleExportPanel::layout_text_changed, this, &VideoView::on_ComboBox_22_changed);
    connect(export_panel, &StyleExportPanel::record_changed, this,
            [this](const QString &field, const QVariant &value) { item.insert(field, value); });
    connect(export_panel, &StyleExportPanel::tracks_separated, this, [this] { sep_state = true; });
    export_panel->_init_export(*subtitle_overlay, [this] { return _export_draft(); });
}

StyleExportPanel::Draft VideoView::_export_draft() const
{
    return {item,
            vid,
            is_dub,
            srt_filepath,
            srt_data_list,
            !yinhuaDuiqiList.isEmpty() && select_yinhuaduiqi.isEmpty(),
            select_yinhuaduiqi,
            sep_state,
            audio_sep_back,
            audio_sep_voice};
}

void VideoView::on_CheckBox_notsub(bool checked) { export_panel->on_CheckBox_notsub(checked); }

void VideoView::resizeEvent(QResizeEvent *event)
{
    VeskBaseQiwdget::resizeEvent(event);
    _fit_video_card();
}

void VideoView::_fit_video_card()
{
    if (m_box_width <= 0)
        return;
    // The video and the step controls share what a small screen lacks: the controls keep half of
    // their room above their minimum first. Only the card's widest is set here, so the page's
    // minimum stays the card's smallest and the page can always narrow.
    const int controls = (verticalLayout_4->minimumSize().width() + verticalLayout_4->sizeHint().width()) / 2;
    const int room = width() - horizontalLayout_4->spacing() - controls;
    CardWidget_video->setMaximumWidth(std::clamp(room, CardWidget_video->minimumWidth(), m_box_width));
    // The row is the box's height unless the step controls need more (the row editor's fields hold
    // two lines of a cue): squeezed, the controls would overlap.
    const int row = std::max(m_box_height, verticalLayout_4->minimumSize().height());
    frame_2->setMinimumHeight(row);
    frame_2->setMaximumHeight(row);
}

void VideoView::_init_video_area()
{
    const std::optional<QString> fenbianlv = optional_text(item, records::info::keys::fenbianlv);
    const QSize box = video_box(fenbianlv);
    frame_2->setMinimumHeight(box.height());
    frame_2->setMaximumHeight(box.height());
    m_box_height = box.height();
    // The video yields width before the step controls do: on a small screen the card narrows (the
    // picture keeps its proportions inside it), so that no control is pushed off the page.
    CardWidget_video->setFixedHeight(box.height());
    CardWidget_video->setMinimumWidth(std::min(box.width(), kMinBoxWidth));
    CardWidget_video->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_4->setAlignment(CardWidget_video, Qt::AlignTop);
    horizontalLayout_4->setStretch(0, 1);
    horizontalLayout_4->setStretch(1, 1);
    m_box_width = box.width();
    _fit_video_card();

    videoPlayWidget = new kit::VideoWidget(CardWidget_video);
    playBar = dynamic_cast<StandardMediaPlayBar *>(videoPlayWidget->playBar);
    if (!playBar) {
        // The workbench needs the bar with the full-screen button, whatever the program installed.
        playBar = new StandardMediaPlayBar(videoPlayWidget);
        videoPlayWidget->setPlayBar(playBar);
    }
    connect(playBar->skipFullButton, &QAbstractButton::clicked, this, &VideoView::_on_full_video);
    verticalLayout_6->addWidget(videoPlayWidget);
    videoPlayWidget->setVideo(QUrl::fromLocalFile(records::info::file_path(item)));
    kit::MediaPlayerBase *player = playBar->player;
    player->setMuted(true);
    videoPlayWidget->play();
    video_pause();
    player->setMuted(false);
    playBar->fadeOut();

    subtitle_overlay = new SubtitleOverlayLabel(videoPlayWidget);
    subtitle_overlay->hide();
    connect(player, &kit::MediaPlayerBase::positionChanged, this, &VideoView::_on_playhead);
    if (const std::optional<QSize> real = resolution_of(fenbianlv.value_or(QString()), false);
        real && real->width() > 0 && real->height() > 0)
        subtitle_overlay->video_real_height = real->height();
    playBar->raise();
}

void VideoView::_init_pivot()
{
    pivot = new kit::SegmentedWidget(this);
    pivot->setObjectName(QStringLiteral("pivot"));
    for (const PivotStep &step : std::as_const(pivot_data))
        pivot->addItem(step.key, step.title);
    if (!pivot_data.isEmpty())
        pivot->setCurrentItem(pivot_data.first().key);
    pivot->setItemFontSize(14);
    horizontalLayout->insertWidget(1, pivot);
    horizontalLayout->addStretch(1);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &VideoView::on_page_changed);
    stackedWidget->setCurrentIndex(0);
    connect(pivot, &kit::PivotBase::currentItemChanged, this, &VideoView::_on_pivot);
}

void VideoView::_init_asr()
{
    PushButton_19->setIcon(kit::FluentIcon::UP);
    connect(PushButton_19, &QAbstractButton::clicked, this, &VideoView::on_upsubtitle_file);
    PushButton_19->setToolTip(QStringLiteral("上传原字幕可以获得更精准的翻译效果"));
    TransparentToolButton->hide();

    if (QFileInfo(asr_subtitle_file).isFile())
        asrfile_state = true;

    const QColor light(0x66, 0x66, 0x66);
    const QColor dark(0xaa, 0xaa, 0xaa);
    TransparentToolButton->setIcon(kit::FluentIcon::CLOSE.colored(light, dark));
    connect(TransparentToolButton, &QAbstractButton::clicked, this, [this] {
        if (uploadremoval::confirm(srt_data_list))
            _clear_upsub_file();
    });

    PushButton_20->setIcon(kit::FluentIcon::ADD);
    connect(PushButton_20, &QAbstractButton::clicked, this, &VideoView::on_upaudio_file);
    PushButton_20->setToolTip(QStringLiteral("视频中没有音轨时，可单独上传"));
    TransparentToolButton_4->hide();
    TransparentToolButton_5->hide();
    TransparentToolButton_5->setIcon(kit::FluentIcon::HEADPHONE);
    TransparentToolButton_4->setIcon(kit::FluentIcon::CLOSE.colored(light, dark));
    connect(TransparentToolButton_4, &QAbstractButton::clicked, this, &VideoView::_clear_upaudio_file);
    connect(TransparentToolButton_5, &QAbstractButton::clicked, this, &VideoView::play_up_audio_path);
    // The previews' icons follow the shared player; the uploaded track's preview is on every page.
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this, &VideoView::_on_player_state_changed);

    // The language list is the page variant's, set after the constructor. The vocal separation is
    // chosen per run here; the record keeps only the language.
    m_transcription_panel->restore_options(
        languagedata, int(db_taskfields::position(item, db_taskfields::videos::recognition_language)), false);
    _init_proofread_panel();

    connect(TransparentPushButton, &QAbstractButton::clicked, this,
            [this] { _set_pivot_item(QStringLiteral("video_trans")); });
    connect(PushButton_2, &QAbstractButton::clicked, this, &VideoView::_on_PushButton_2);
}

int VideoView::page_index(const QString &key)
{
    if (key == QLatin1String("video_trans"))
        return 1;
    if (key == QLatin1String("video_dub"))
        return 2;
    if (key == QLatin1String("video_out"))
        return 3;
    return 0;
}

void VideoView::_set_pivot_item(const QString &key)
{
    pivot->setCurrentItem(key);
    _on_pivot(key);
}

void VideoView::_on_pivot(const QString &key) { stackedWidget->setCurrentIndex(page_index(key)); }

void VideoView::on_page_changed(int index)
{
    dev_log(QStringLiteral("当前页面切换到了索引: ") + QString::number(index));
}

void VideoView::on_checkbox_2_toggled(bool checked)
{
    if (checked && !sep_state)
        InfoToast(QStringLiteral("开启人声分离功能，可能增加耗时。"), QString(), nullptr, true, 5000);
}

void VideoView::_on_full_video()
{
    video_pause();
    play_video_dialog(appglobal.app_self, records::info::file_path(item), records::info::base_name(item));
}

void VideoView::showTeachingTip(const QString &message, QWidget *target, int duration,
                                kit::TeachingTipTailPosition tailPosition)
{
    kit::TeachingTip::create(target, QString(), message, {}, true, duration, tailPosition, this);
}
