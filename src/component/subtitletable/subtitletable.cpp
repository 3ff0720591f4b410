/*
 * Builds the subtitle editor around its form, wires it up and takes it down again. `_start_init`
 * creates the grid, menus, search and save step, and `init_subitem` then points the editor at a
 * record and schedules the load. Edits in the grid arrive through `upedit_bus` and go to
 * `up_subcachepath`, while the save step draws its data from the editor's own rows and paths.
 * Closing deals with the pending save first and the translation panel after it.
 */
#include "component/subtitletable/subtitletable.h"

#include "bus/signalbus.h"
#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/gridsearch.h"
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "config/appglobal.h"
#include "config/language.h"
#include "component/steps/llmchoice.h"
#include "component/steps/saveflush.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/records/info.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "server/steps/translationstep.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QShortcut>
#include <QTimer>

namespace {

// The draft record's id, and the default prompt of appglobal.llmconfig.
const QString kVid = QStringLiteral("vid");
namespace llmconfig {
const QString trans_prompt = QStringLiteral("trans_prompt");
}  // namespace llmconfig

}  // namespace

SubtitleTable::SubtitleTable(QWidget *parent, const QVariantMap &item_, const QString &objname)
    : VeskBaseQiwdget(parent), item(item_)
{
    setupUi(this);
    setObjectName(objname);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    vid = records::text(item, kVid);
}

SubtitleTable::~SubtitleTable()
{
    // Null when `_start_init` never ran, since the step is created there.
    if (save_step)
        saveflush::on_close(*save_step);
    // A run still under way is aborted and waited for (bounded) while the editor is whole.
    delete trans_panel;
    // Cleared so that nothing later in the teardown can reach the deleted panel.
    trans_panel = nullptr;
}

void SubtitleTable::_start_init()
{
    // The export strip is a frame only so that a run can disable it whole; it draws no box.
    frame_2->setFrameShape(QFrame::NoFrame);

    // The member has the same name as its class, so the type needs the leading `::`.
    EmptyView = new ::EmptyView(this);
    verticalLayout->addWidget(EmptyView);
    EmptyView->loading->show();
    EmptyView->loading->start();
    CardWidget_tables->hide();

    export_menu = new kit::RoundMenu(DropDownPushButton);
    export_menu->setItemHeight(38);
    for (const auto &[text, fmt] : {std::pair{"srt 格式", "srt"}, {"vtt 格式", "vtt"}, {"txt 格式", "txt"}}) {
        auto *action = new kit::Action(QString::fromUtf8(text), export_menu);
        // Captured by value, because the action fires long after this loop's variables are gone.
        const QString format = QString::fromLatin1(fmt);
        connect(action, &QAction::triggered, this, [this, format] { _save_subtitle_file(format); });
        export_menu->addAction(action);
    }
    DropDownPushButton->setMenu(export_menu);

    fuhao_menu = new kit::RoundMenu(DropDownPushButton_2);
    fuhao_menu->setItemHeight(38);
    for (const auto &[text, name] : {std::pair{"全部", "all"}, {"原文", "text"}, {"译文", "transtext"}}) {
        auto *action = new kit::Action(QString::fromUtf8(text), fuhao_menu);
        const QString columns = QString::fromLatin1(name);
        connect(action, &QAction::triggered, this, [this, columns] { _on_clear_fuhao(columns); });
        fuhao_menu->addAction(action);
    }
    DropDownPushButton_2->setMenu(fuhao_menu);

    ComboBox_2->clear();
    ComboBox_2->addItems({QStringLiteral("译文在上"), QStringLiteral("原文在上"), QStringLiteral("仅译文"),
                          QStringLiteral("仅原文")});
    ComboBox_2->setCurrentIndex(0);

    TransparentToolButton->setIcon(kit::FluentIcon::SEARCH);
    // `search` is created further down; the lambda reads the member only when clicked, so
    // connecting this early works.
    connect(TransparentToolButton, &QToolButton::clicked, this, [this] { search->toggle(); });

    _SubTableWidget = new SubTableWidget(CardWidget_tables);
    // Called through a lambda on `this`, so a subclass's override of the virtual `up_subcachepath`
    // is the one that runs.
    connect(_SubTableWidget, &SubTableWidget::upedit_bus, this, [this] { up_subcachepath(); });
    verticalLayout_2->addWidget(_SubTableWidget);

    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);
    // Takes references to the bar and the grid, so both must exist first.
    search = new GridSearch(*search_bar, *_SubTableWidget);

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    shortcut_delete = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    // The key presses the bar's own button, so deletion has one path, and a disabled button makes
    // the key do nothing.
    connect(shortcut_delete, &QShortcut::activated, _SubTableWidget->hover_widget->btn_delete, &QAbstractButton::click);
    // Binds the panel to the grid, so it has to follow the grid's creation.
    _init_translation();
    // The export strip and the search share the panel's two rows, so the card keeps two rows.
    horizontalLayout_2->removeWidget(frame_2);
    // Removing a widget from a layout does not delete it, so the strip and the button outlive the
    // layout and can be placed in the panel below.
    horizontalLayout_2->removeWidget(TransparentToolButton);
    verticalLayout_4->removeItem(horizontalLayout_2);
    // `removeItem` only detaches the layout, hence the explicit delete. It frees the items still
    // inside as well, so the spacer pointer is nulled along with the layout's.
    delete horizontalLayout_2;
    horizontalLayout_2 = nullptr;
    horizontalSpacer = nullptr;
    trans_panel->lead_run_row(frame_2);
    trans_panel->end_choices_row(TransparentToolButton);

    // The step gets a function rather than data, so each call packs the rows and paths as they are
    // at that moment.
    save_step = new SubtitleSaveStep(
        [this] {
            SubtitleSave save;
            save.path = srt_filepath;
            // Fixed, whatever export layout `ComboBox_2` shows: the working copy is read back with
            // the translation above the source.
            save.layout = QStringLiteral("译文在上");
            save.list_path = rows_filepath();
            // Without a working copy the rows are left out, and the save carries an empty path.
            if (!save.path.isEmpty())
                save.rows = zimudata;
            return save;
        },
        this);
    connect(save_step, &SubtitleSaveStep::saved, this, &SubtitleTable::_on_autosaved);
}

void SubtitleTable::init_subitem(const QVariantMap &item_)
{
    item = item_;
    file_path = records::info::file_path(item);
    emit CaptionLabelBus(file_path);
    trans_panel->PrimaryPushButton_2->setText(QStringLiteral("开始翻译"));
    // With `this` as context, the delayed load is dropped if the editor is destroyed within the
    // 300 ms.
    QTimer::singleShot(300, this, [this] { init_data(); });
}
