// AsrView: construction in its two stages, the option controls and the opening of a draft.
#include "component/asrview/asrview.h"

#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/gridsearch.h"
#include "component/steps/saveflush.h"
#include "component/steps/stepbinding.h"
#include "component/steps/uploadremoval.h"
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/transcribestep.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>

namespace {

// The record's audio; none when it has no audio_path.
std::optional<QString> audio_of(const QVariantMap &item)
{
    if (!records::RecordRef(item).has(records::info::keys::audio_path))
        return std::nullopt;
    return records::info::audio_path(item);
}

}  // namespace

AsrView::AsrView(QWidget *parent, const QVariantMap &item_) : VeskBaseQiwdget(parent), item(item_)
{
    setupUi(this);
    _init_save_step();
    vid = records::draftitem::vid(item);
    audio_path = audio_of(item);
    verticalLayout->setSpacing(9);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // Without a draft folder there are no working files: a bare name would land in whatever
    // folder the program runs in, and clearing would delete files of that name there.
    const QString draftdir = records::info::draftdir(item);
    const auto in_draft = [&draftdir](const QString &name) {
        return draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(name);
    };
    audio_path_16k = in_draft(draftfiles::audio_path_16k);
    audio_sep_back = in_draft(draftfiles::audio_sep_back);
    audio_sep_voice = in_draft(draftfiles::audio_sep_voice);
    asr_subtitle_file = in_draft(draftfiles::asr_subtitle);
    new_subtitle_file = in_draft(draftfiles::asr_subtitle_new);
    txt_subtitle_file = in_draft(draftfiles::txt_subtitle);
    new_txt_file = in_draft(draftfiles::txt_subtitle_new);
    up_subtitle_file = in_draft(draftfiles::up_subtitle);

    PushButton_8->hide();
    TransparentToolButton->hide();
    frame->hide();
    // The strips only group controls that are disabled together; they draw no panel of their own.
    for (QFrame *strip : {frame, frame_2, frame_3})
        strip->setFrameShape(QFrame::NoFrame);

    EmptyView = new ::EmptyView(this);
    EmptyView->desc->setText(empty_desc_text);
    verticalLayout->addWidget(EmptyView);
}

AsrView::~AsrView()
{
    saveflush::on_close(*m_save_step);
    // A running job is stopped and waited for before the widgets it reports to go away; each
    // worker's own destructor does that, ending first what its job may block on.
    delete m_transcription_panel;  // stops the engine and waits (bounded)
    delete m_proofread_panel;  // its run aborts its request and waits (bounded)
    for (const QString &aside : {new_subtitle_file, new_txt_file}) {
        if (!aside.isEmpty())
            utool::delete_draft_file(records::info::draftdir(item), aside);
    }
}

void AsrView::_init_start()
{
    // The search bar goes between the option card and the grid card.
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);

    _SubTableWidget = new SubTableWidget(this, {{QStringLiteral("showplay"), true}});
    connect(_SubTableWidget, &SubTableWidget::upedit_bus, this, &AsrView::_on_uptable_clicked);
    _SubTableWidget->setColumnHidden(3, true);
    _SubTableWidget->split_audio = [this] { return audio_path.value_or(QString()); };
    verticalLayout_2->addWidget(_SubTableWidget);
    CardWidget_tables->hide();
    _SubTableWidget->setColumnWidth(4, 110);
    connect(_SubTableWidget, &SubTableWidget::btnplay_bus, this, &AsrView::on_playfile);
    search = new GridSearch(*search_bar, *_SubTableWidget, [this] { return !zimudata.isEmpty(); });

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    shortcut_delete = new QShortcut(QKeySequence(QStringLiteral("DELETE")), this);
    connect(shortcut_delete, &QShortcut::activated, _SubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);

    TransparentToolButton_2->setIcon(kit::FluentIcon::SEARCH);
    TransparentToolButton_2->setToolTip(QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
    connect(TransparentToolButton_2, &QAbstractButton::clicked, this, [this] { search->toggle(); });

    asrfile_state = QFileInfo(asr_subtitle_file).isFile();
    txtfile_state = QFileInfo(txt_subtitle_file).isFile();
    if (asrfile_state || upfile_state)
        EmptyView->loading->show();
    else
        EmptyView->desc->show();

    TransparentToolButton->hide();
    TransparentToolButton->setIcon(kit::FluentIcon::CLOSE.colored(QColor(0x66, 0x66, 0x66), QColor(0xaa, 0xaa, 0xaa)));
    connect(TransparentToolButton, &QAbstractButton::clicked, this, [this] {
        if (uploadremoval::confirm(zimudata))
            _clear_upsub_file();
    });


    play_state = false;
    PushButton_11->hide();

    connect(PushButton_9, &QAbstractButton::clicked, this, &AsrView::_on_cleartable);
    connect(PushButton_10, &QAbstractButton::clicked, this, &AsrView::_on_clear_fuhao);
    PushButton_10->setToolTip(QStringLiteral("去掉字幕中的逗号、句号等"));

    srt_state = false;
    PlainTextEdit = nullptr;

    _init_drop_list();

    _init_transcription_panel();

    _init_proofread_panel();
}

void AsrView::_init_drop_list()
{
    auto *menu = new kit::RoundMenu(DropDownPushButton);
    menu->setItemHeight(38);
    for (const QString &fmt : {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("txt")}) {
        auto *action = new kit::Action(fmt + QStringLiteral(" 格式"), menu);
        connect(action, &QAction::triggered, this, [this, fmt] { _save_subtitle_file(fmt); });
        menu->addAction(action);
    }
    DropDownPushButton->setMenu(menu);
}

void AsrView::on_ComboBox_2(int index)
{
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::recognition_language, index);
    if (index == 1 && !ComboBox_2_tips) {
        ComboBox_2_tips = true;
        InfoToast(QStringLiteral("选择多语种时，会自动识别，若视频只有一种语种，请选择正确语种识别更准确。"), QString(),
                  nullptr, true, 5000);
    }
}

void AsrView::on_checkbox_2_toggled(bool checked)
{
    // A run reuses separated tracks that are already there, so the cost only comes without them.
    if (checked && !audio_sep_back.isEmpty() && !QFileInfo::exists(audio_sep_back))
        InfoToast(QStringLiteral("开启人声分离功能，可能增加耗时。"), QString(), nullptr, true, 5000);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::separation, checked ? 1 : 0);
}

void AsrView::add_iteminfo(const QVariantMap &item_)
{
    item = item_;
    audio_path = audio_of(item);
    if (QFileInfo::exists(asr_subtitle_file)) {
        asrfile_state = true;
        _jiexi_srtfile(asr_subtitle_file);
        return;
    }
    dev_log(QStringLiteral("没有转写的文本 也没有上传的字幕"));
}

void AsrView::show_bus_message(const QString &message)
{
    if (!message.isEmpty())
        EmptyView->title->setText(message);
}

void AsrView::showTeachingTip(const QString &message, QWidget *target, int duration,
                              kit::TeachingTipTailPosition tailPosition)
{
    kit::TeachingTip::create(target, QString(), message, {}, true, duration, tailPosition, this);
}
