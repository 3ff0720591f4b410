// DubView: construction, the table and shortcuts, the finished-track bar and the close.
#include "component/dubview/dubview.h"

#include "bus/dubsbus.h"
#include "component/panels/dubpanel.h"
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
#include "kit/toolbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

// Builds the dubbing page, wires its segment table and takes the page down again. The constructor
// derives the draft paths from the record, then creates the panel, the loading placeholder and the
// save step. `init_tables` is a separate, later call, so the table, its search and its shortcuts
// stay null on pages that never make it. On closing as on destruction, the panel's run ends before
// the list is flushed to the draft.
DubView::DubView(QWidget *parent, const QVariantMap &item_) : DubView(parent, item_, false) {}

// `one_text` only reaches the panel's options; the page itself is built the same way for both
// values.
DubView::DubView(QWidget *parent, const QVariantMap &item_, bool one_text)
    : VeskBaseQiwdget(parent), item(item_)
{
    setupUi(this);
    setObjectName(QStringLiteral("DubView"));

    vid = records::draftitem::vid(item);
    flow_srt_path = records::flowdata::flow_srt_path(item);
    draftdir = records::info::draftdir(item);
    // Needs `draftdir` from the line above, and `jsonmanager` below is opened on this path.
    srt_dub_data_path = QDir(draftdir).filePath(draftfiles::srt_dub_data);
    dev_log(QStringLiteral("草稿路径：") + draftdir);
    jsonmanager = std::make_unique<JsonManager>(srt_dub_data_path);

    verticalLayout->setSpacing(9);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    CardWidget_tables->hide();

    m_dub = new DubPanel(this, DubPanel::Options{
                                   .one_text = one_text,
                                   .fields = {db_taskfields::dubs::voice_record, db_taskfields::dubs::tts_type,
                                              db_taskfields::dubs::emo_json, db_taskfields::dubs::dubbed_audio},
                                   .export_error_id = QStringLiteral("_save_audio_file"),
                               });
    // The panel takes index 0; `init_tables` later inserts the search bar at 1, directly beneath
    // it.
    verticalLayout->insertWidget(0, m_dub);

    EmptyView = new ::EmptyView(this);
    EmptyView->desc->setText(QStringLiteral("正在加载"));
    verticalLayout->addWidget(EmptyView);
    EmptyView->loading->show();

    // The step receives a callback instead of a copy of the rows, so `_draft_save` describes the
    // list as it stands when it is called.
    save_step = new SubtitleSaveStep([this] { return _draft_save(); }, this);
    connect(save_step, &SubtitleSaveStep::saved, this, &DubView::_on_autosaved);

    // Bound last: through the page the panel can reach `save_dub_rows`, which dereferences
    // `save_step`.
    m_dub->bind(*this, draftdir);
    m_dub->make_run();
}

// As a child the panel would otherwise be deleted by QObject's destructor, when the list and the
// record it reaches through this page are already gone. Deleting it here also removes it from the
// page's children, so it is not deleted twice.
DubView::~DubView()
{
    // The run reports to this page through the panel: it is stopped and waited for first.
    delete m_dub;
    m_dub = nullptr;
    // Follows the end of the run, so the flush includes what the run stored in the list.
    saveflush::on_close(*save_step);
}

void DubView::init_tables()
{
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);

    _DubSubTableWidget = new DubSubTableWidget(this);
    // The column is hidden, not removed, so the numbers of the columns after it do not shift.
    _DubSubTableWidget->setColumnHidden(1, true);
    // Changes to the rows come to this page, which owns the list; choosing a sound, playing a file
    // and dubbing a single row go straight to the panel.
    connect(_DubSubTableWidget, &DubTableWidget::upedit_bus, this, &DubView::_on_uptable_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::delete_bus, this, &DubView::_on_delete_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::cut_srt_data, this, &DubView::_on_cut_srt_data);
    connect(_DubSubTableWidget, &DubTableWidget::select_sound, m_dub, &DubPanel::_on_soundselect_Box);
    verticalLayout_2->addWidget(_DubSubTableWidget);
    // The condition is evaluated when the search asks for it, so rows loaded after this call count
    // as well.
    search = new GridSearch(*search_bar, *_DubSubTableWidget, [this] { return !srt_data_list.isEmpty(); });
    CardWidget_tables->hide();
    connect(_DubSubTableWidget, &DubTableWidget::btnplay_bus, m_dub, &DubPanel::on_playfile);
    connect(_DubSubTableWidget, &DubTableWidget::tts_sinle_bus, m_dub, &DubPanel::on_tts_sinle_bus);
    // The split cuts the segment's stretch of the table's audio; without audio it cannot run.
    _DubSubTableWidget->hover_widget->btn_cut->setVisible(
        !records::videoinfo::audio_path(_DubSubTableWidget->videoinfo).isEmpty());

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    shortcut_delete = new QShortcut(QKeySequence(QKeySequence::Delete), this);
    // The key deletes the row under the hover bar, as its delete button does.
    connect(shortcut_delete, &QShortcut::activated, _DubSubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);

    m_dub->offer_search();
    connect(m_dub, &DubPanel::search_requested, this, [this] { search->toggle(); });
    // A run may already be going when the table is made; its start could not lock anything then,
    // because `_lock_row_edits` returns without a table. The present state is therefore applied
    // here.
    _lock_row_edits(run_thread());
}

void DubView::_lock_row_edits(bool locked)
{
    // Pages without `init_tables` have neither the table nor the delete shortcut.
    if (!_DubSubTableWidget)
        return;
    // With row 2 deleted while the result for row 4 is pending, that result would land on the
    // segment that used to be row 5.
    _DubSubTableWidget->hover_widget->btn_cut->setEnabled(!locked);
    _DubSubTableWidget->hover_widget->btn_delete->setEnabled(!locked);
    shortcut_delete->setEnabled(!locked);
}

bool DubView::run_thread() const { return m_dub->run_thread(); }

void DubView::_init_audiobar(SimpleMediaPlayBar *audiobar_, kit::BodyLabel *palyBodyLabel)
{
    m_dub->_init_audiobar(audiobar_, palyBodyLabel);
}

// Keeps the destructor's order, run first and save second. The destructor calls `on_close` again
// when the page is destroyed later, and the result is true in every case.
bool DubView::_close_stop_thread()
{
    dev_log(QStringLiteral("DubView 页面关闭了"));
    m_dub->close_run();
    saveflush::on_close(*save_step);
    return true;
}
