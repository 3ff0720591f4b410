// VideoView: the subtitle table with its search bar and shortcuts, the translation panel's
// binding, and the export and punctuation menus around it.
#include "component/videoview/videoview.h"

#include "component/panels/dubpanel.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/gridsearch.h"
#include "component/tables/tablesearchbar.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"

#include <QKeySequence>
#include <QShortcut>

// Builds the part of the page around the subtitle table. _init_trans_sub empties the loaded file's
// path and the collected text, has _init_translation bind the translation panel, has _init_table
// create the table with its search, then fills the layout choice and the two menus. After that
// everything runs by signals: an export action goes to _save_subtitle_file, a punctuation action
// to _on_clear_fuhao, and an edit in the table to the silent save. m_dub must exist before this
// runs, because the table's sound signals are connected to it.
void VideoView::_init_trans_sub()
{
    srt_filepath.reset();
    quanwen.clear();
    _init_translation();
    _init_table();

    ComboBox_14->clear();
    ComboBox_14->addItems({QStringLiteral("译文在上"), QStringLiteral("原文在上"), QStringLiteral("仅译文"),
                           QStringLiteral("仅原文")});

    auto *exports = new kit::RoundMenu(DropDownPushButton_7);
    exports->setItemHeight(38);
    for (const QString &fmt : {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("txt")}) {
        auto *action = new kit::Action(fmt + QStringLiteral(" 格式"), exports);
        // The format is captured by value: the loop's list is gone by the time the user picks an
        // action.
        connect(action, &QAction::triggered, this, [this, fmt] { _save_subtitle_file(fmt); });
        exports->addAction(action);
    }
    DropDownPushButton_7->setMenu(exports);

    auto *marks = new kit::RoundMenu(DropDownPushButton_2);
    marks->setItemHeight(38);
    const QList<std::pair<QString, QString>> scopes{{QStringLiteral("全部"), QStringLiteral("all")},
                                                    {QStringLiteral("原文"), QStringLiteral("text")},
                                                    {QStringLiteral("译文"), QStringLiteral("transtext")}};
    // The first of the pair is what the menu shows, the second is the scope handed to
    // _on_clear_fuhao.
    for (const auto &[title, name] : scopes) {
        auto *action = new kit::Action(title, marks);
        connect(action, &QAction::triggered, this, [this, name] { _on_clear_fuhao(name); });
        marks->addAction(action);
    }
    DropDownPushButton_2->setMenu(marks);

    // Both pages go on to the export from here; the dubbing page reaches its dubbing step by
    // the step bar.
    connect(TransparentPushButton_2, &QAbstractButton::clicked, this,
            [this] { _set_pivot_item(QStringLiteral("video_out")); });
}

void VideoView::_init_table()
{
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);

    _DubSubTableWidget = new DubTableWidget(this);
    _DubSubTableWidget->videoinfo = item;
    connect(_DubSubTableWidget, &DubTableWidget::upedit_bus, this, &VideoView::_on_uptable_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::delete_bus, this, &VideoView::_on_delete_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::cut_srt_data, this, &VideoView::_on_cut_srt_data);
    connect(_DubSubTableWidget, &DubTableWidget::tts_sinle_bus, m_dub, &DubPanel::on_tts_sinle_bus);
    connect(_DubSubTableWidget, &DubTableWidget::btnplay_bus, m_dub, &DubPanel::on_playfile);
    connect(_DubSubTableWidget, &DubTableWidget::select_sound, m_dub, &DubPanel::_on_soundselect_Box);
    // The signal also fires when just the column changes, and gives row -1 when no cell is
    // current.
    connect(_DubSubTableWidget, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { on_row_changed(row); });
    verticalLayout_3->addWidget(_DubSubTableWidget);
    // The condition is a callback because the list is filled and emptied later: it reads
    // srt_data_list when asked, not as it stands now. The bar and the table are passed as objects,
    // so both are created above.
    search = new GridSearch(*search_bar, *_DubSubTableWidget, [this] { return !srt_data_list.isEmpty(); });
    CardWidget_tables->hide();

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    // The key clicks the button instead of calling the deletion, so both take one path and a
    // disabled button ignores the key as well.
    shortcut_delete = new QShortcut(QKeySequence(QStringLiteral("DELETE")), this);
    connect(shortcut_delete, &QShortcut::activated, _DubSubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);
}

void VideoView::_toggle_delete_bar() { dev_log(QStringLiteral("按下了删除键")); }
