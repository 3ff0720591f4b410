// DubView: construction, the table and shortcuts, the finished-track bar and the close.
#include "component/dubview/dubview.h"

#include "bus/dubsbus.h"
#include "component/steps/dubrunpresenter.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/steps/dubtrackbar.h"
#include "component/steps/saveflush.h"
#include "component/tables/dubsubtablewidget.h"
#include "component/tables/gridsearch.h"
#include "component/tables/tablesearchbar.h"
#include "config/devlog.h"
#include "config/gui/myfluenticon.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/soundplayermanager.h"
#include "utils/records/draftfiles.h"
#include "utils/records/draftitem.h"
#include "utils/records/emojson.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "utils/records/ttstype.h"
#include "utils/records/videoinfo.h"
#include "widgets/emptyview.h"

#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/roundmenu.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

DubView::DubView(QWidget *parent, const QVariantMap &item_) : DubView(parent, item_, true) {}

DubView::DubView(QWidget *parent, const QVariantMap &item_, bool run_start_dub_init)
    : VeskBaseQiwdget(parent), _tts_type(records::tts_type::default_record()),
      emo_json(records::emo_json::default_record()), item(item_)
{
    setupUi(this);
    setObjectName(QStringLiteral("DubView"));
    CheckBox_dub_2->hide();
    stackedWidget_dub->hide();

    vid = records::draftitem::vid(item);
    flow_srt_path = records::flowdata::flow_srt_path(item);
    draftdir = records::info::draftdir(item);
    success_cut_dir = QDir(draftdir).filePath(draftfiles::success_cut);
    // No folder of the draft: nothing is made beside the program.
    if (!draftdir.isEmpty())
        QDir().mkpath(success_cut_dir);
    srt_dub_data_path = QDir(draftdir).filePath(draftfiles::srt_dub_data);
    dev_log(QStringLiteral("草稿路径：") + draftdir);
    jsonmanager = std::make_unique<JsonManager>(srt_dub_data_path);

    PushButton_dub_8->setIcon(kit::FluentIcon::UP);
    connect(PushButton_dub_8, &QAbstractButton::clicked, this, &DubView::_on_up_clone_path);
    TransparentToolButton_dub_0->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_dub_0, &QAbstractButton::clicked, this, &DubView::_on_close_clonepath);
    PushButton_dub_9->setIcon(kit::FluentIcon::UP);
    connect(PushButton_dub_9, &QAbstractButton::clicked, this, &DubView::_on_up_emo_audio_path);
    TransparentToolButton_dub_7->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_dub_7, &QAbstractButton::clicked, this, &DubView::_on_close_emo_clonepath);
    TransparentToolButton_dub_10->setIcon(kit::FluentIcon::HEADPHONE);
    connect(TransparentToolButton_dub_10, &QAbstractButton::clicked, this, &DubView::play_emo_audio_path);
    TransparentToolButton_dub_10->hide();

    PushButton_dub_11->hide();
    verticalLayout->setSpacing(9);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    CardWidget_tables->hide();
    frame_dub_runload->hide();
    // The rows only group controls that are disabled together; they draw no panel of their own.
    for (QFrame *strip : {frame_dub_4, frame_dub_5, frame_dub_1, frame_dub_2, frame_dub_emo_audio, frame_dub_emo_text,
                          frame_dub_runload})
        strip->setFrameShape(QFrame::NoFrame);

    EmptyView = new ::EmptyView(this);
    EmptyView->desc->setText(QStringLiteral("正在加载"));
    verticalLayout->addWidget(EmptyView);
    EmptyView->loading->show();

    CheckBox_bgm->hide();
    TransparentToolButton_3->setIcon(kit::FluentIcon::SETTING);
    TransparentToolButton_3->setToolTip(QStringLiteral("高级参数配置"));
    connect(TransparentToolButton_3, &QAbstractButton::clicked, this, &DubView::_on_open_ttsconfig);
    TransparentToolButton_3->hide();

    save_step = new SubtitleSaveStep([this] { return _draft_save(); }, this);
    connect(save_step, &SubtitleSaveStep::saved, this, &DubView::_on_autosaved);

    dub_run = new DubRunStep(this, draftdir);
    dub_presenter = std::make_unique<DubRunPresenter>(DubRunPresenter::Page{
        .rows = srt_data_list,
        .track = dub_wav_path,
        .clip_dir = success_cut_dir,
        .table = [this]() -> DubTableWidget * { return _DubSubTableWidget; },
        .save = [this] { save_step->request(); },
        .idle = [this] { _set_dub_stop_view(); },
        .show_track = [this](bool shown) { _init_success_wav(shown); },
        .record_track =
            [this] {
                if (!dub_wav_path.isEmpty())
                    emit dubsBus.up_home_dbdata(vid, db_taskfields::status, 1);
                emit dubsBus.up_home_dbdata(vid, db_taskfields::dubs::dubbed_audio, dub_wav_path);
                item.insert(db_taskfields::dubs::dubbed_audio, dub_wav_path);
            },
        .draft_dir = draftdir,
        .named_files =
            [this] {
                return DubRunPresenter::named_text(item, {clone_wav_path, records::emo_json::audio(emo_json)});
            },
    });
    dub_presenter->bind(*dub_run, *this);

    if (run_start_dub_init)
        start_dub_init();
}

DubView::~DubView()
{
    // The run reports to this page: it is stopped and waited for before the widgets go.
    dub_run->disconnect(this);
    delete dub_run;
    dub_run = nullptr;
    saveflush::on_close(*save_step);
}

void DubView::init_tables()
{
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);

    _DubSubTableWidget = new DubSubTableWidget(this);
    _DubSubTableWidget->setColumnHidden(1, true);
    connect(_DubSubTableWidget, &DubTableWidget::upedit_bus, this, &DubView::_on_uptable_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::delete_bus, this, &DubView::_on_delete_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::cut_srt_data, this, &DubView::_on_cut_srt_data);
    connect(_DubSubTableWidget, &DubTableWidget::select_sound, this, &DubView::_on_soundselect_Box);
    verticalLayout_2->addWidget(_DubSubTableWidget);
    search = new GridSearch(*search_bar, *_DubSubTableWidget, [this] { return !srt_data_list.isEmpty(); });
    CardWidget_tables->hide();
    connect(_DubSubTableWidget, &DubTableWidget::btnplay_bus, this, &DubView::on_playfile);
    connect(_DubSubTableWidget, &DubTableWidget::tts_sinle_bus, this, &DubView::on_tts_sinle_bus);
    // The split cuts the segment's stretch of the table's audio; without audio it cannot run.
    _DubSubTableWidget->hover_widget->btn_cut->setVisible(
        !records::videoinfo::audio_path(_DubSubTableWidget->videoinfo).isEmpty());

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    shortcut_delete = new QShortcut(QKeySequence(QKeySequence::Delete), this);
    // The key deletes the row under the hover bar, as its delete button does.
    connect(shortcut_delete, &QShortcut::activated, _DubSubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);

    TransparentToolButton_2->setIcon(kit::FluentIcon::SEARCH);
    TransparentToolButton_2->setToolTip(QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
    connect(TransparentToolButton_2, &QAbstractButton::clicked, this, [this] { search->toggle(); });
    _lock_row_edits(run_thread);
}

void DubView::_lock_row_edits(bool locked)
{
    if (!_DubSubTableWidget)
        return;
    _DubSubTableWidget->hover_widget->btn_cut->setEnabled(!locked);
    _DubSubTableWidget->hover_widget->btn_delete->setEnabled(!locked);
    shortcut_delete->setEnabled(!locked);
}

void DubView::start_dub_init()
{
    init_emo_view();
    runload_text_dub->setTextColor(QColor(QStringLiteral("#666666")), QColor(QStringLiteral("#aaaaaa")));
    PrimaryPushButton_dub->setIcon(kit::FluentIcon::SYNC);
    connect(PrimaryPushButton_dub, &QAbstractButton::clicked, this, &DubView::_on_start_tts);
    PushButton_dub_5->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(PushButton_dub_5, &QAbstractButton::clicked, this, &DubView::_stop_tts_http);
    PushButton_dub_5->hide();

    auto *menu = new kit::RoundMenu(DropDownPushButton_dub_1);
    menu->setItemHeight(38);
    for (const QString &ext : {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("flac"),
                              QStringLiteral("aac"), QStringLiteral("wma"), QStringLiteral("aiff"), QStringLiteral("ogg")}) {
        QAction *action = menu->addAction(QLatin1Char('.') + ext);
        connect(action, &QAction::triggered, this, [this, ext] { _save_audio_file(ext); });
    }
    DropDownPushButton_dub_1->setMenu(menu);

    is_play_yinse = false;
    TransparentToolButton_dub_9->setIcon(kit::FluentIcon::HEADPHONE);
    TransparentToolButton_dub_9->setToolTip(QStringLiteral("试听音色"));
    connect(TransparentToolButton_dub_9, &QAbstractButton::clicked, this, &DubView::play_audio_path);
    TransparentToolButton_dub_9->hide();
    DropDownPushButton_dub_3->setIcon(kit::FluentIcon::MICROPHONE);
    connect(DropDownPushButton_dub_3, &QAbstractButton::clicked, this, &DubView::_on_soundselect_All);
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this, &DubView::_on_player_state_changed);
}

void DubView::_init_audiobar(SimpleMediaPlayBar *audiobar_, kit::BodyLabel *palyBodyLabel)
{
    audiobar = audiobar_;
    _palyBodyLabel = palyBodyLabel;
}

void DubView::_init_success_wav(bool state)
{
    dubtrackbar::show_track(audiobar, _palyBodyLabel, state ? dub_wav_path : QString());
}

bool DubView::_close_stop_thread()
{
    dev_log(QStringLiteral("DubView 页面关闭了"));
    player_manager().stop();
    dub_run->stop_server();
    saveflush::on_close(*save_step);
    return true;
}

QString DubView::_inside_draft(const QString &path) const
{
    return utool::removable_draft_file(draftdir, path).value_or(QString());
}

void DubView::_emit_record(const QString &field, const ojson::Value &record)
{
    emit dubsBus.up_home_dbdata(vid, field, db_taskfields::jsonText(record));
}

void DubView::_emit_select_voice() { _emit_record(db_taskfields::dubs::voice_record, select_voice); }

void DubView::_emit_tts_type() { _emit_record(db_taskfields::dubs::tts_type, _tts_type); }

void DubView::_emit_emo_json() { _emit_record(db_taskfields::dubs::emo_json, emo_json); }
