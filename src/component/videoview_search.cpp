// VideoView: the subtitle table with its search bar and shortcuts, and the translation step's
// export and punctuation menus around it.
#include "component/videoview.h"

#include "component/dubactiongroupwidget.h"
#include "component/dubtablewidget.h"
#include "component/searchbarcommands.h"
#include "component/tablesearchbar.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"

#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

const QString kNothingToSearch = QStringLiteral("没有字幕内容可搜索");

}  // namespace

void VideoView::_init_trans_sub()
{
    srt_filepath.reset();
    quanwen.clear();
    _init_trans_controls();
    _init_table();

    // Emptied first, so that running this setup again does not double the entries.
    ComboBox_14->clear();
    // These texts are more than labels: the chosen one is passed to the export as its style and
    // becomes part of the proposed file name, and the silent save passes the first one literally.
    // Changing the wording here means changing it there too.
    ComboBox_14->addItems({QStringLiteral("译文在上"), QStringLiteral("原文在上"), QStringLiteral("仅译文"),
                           QStringLiteral("仅原文")});

    auto *exports = new kit::RoundMenu(DropDownPushButton_7);
    exports->setItemHeight(38);
    for (const QString &fmt : {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("txt")}) {
        auto *action = new kit::Action(fmt + QStringLiteral(" 格式"), exports);
        // `fmt` is captured by value because the list it refers to is gone by the time the menu is
        // used. The same string serves as label, file extension and export format.
        connect(action, &QAction::triggered, this, [this, fmt] { _save_subtitle_file(fmt); });
        exports->addAction(action);
    }
    DropDownPushButton_7->setMenu(exports);

    auto *marks = new kit::RoundMenu(DropDownPushButton_2);
    marks->setItemHeight(38);
    // Each pair holds the title shown in the menu and the scope name that _on_clear_fuhao
    // receives, so the titles can be reworded without touching that method.
    const QList<std::pair<QString, QString>> scopes{{QStringLiteral("全部"), QStringLiteral("all")},
                                                    {QStringLiteral("原文"), QStringLiteral("text")},
                                                    {QStringLiteral("译文"), QStringLiteral("transtext")}};
    for (const auto &[title, name] : scopes) {
        auto *action = new kit::Action(title, marks);
        connect(action, &QAction::triggered, this, [this, name] { _on_clear_fuhao(name); });
        marks->addAction(action);
    }
    DropDownPushButton_2->setMenu(marks);

    // The next step is worked out at the click and not when the button is wired, so it follows the
    // state of the page at that moment.
    connect(TransparentPushButton_2, &QAbstractButton::clicked, this,
            [this] { _set_pivot_item(_next_step(QStringLiteral("video_trans"))); });
}

// Creates the search bar and the table and wires both to the page. It must run before anything
// that uses search_bar or _DubSubTableWidget, since the handlers below dereference both without a
// check.
void VideoView::_init_table()
{
    search_bar = new TableSearchBar(this);
    // Position 1 makes the bar the second entry of the layout, below whatever comes first.
    verticalLayout->insertWidget(1, search_bar);
    connect(search_bar, &TableSearchBar::search_triggered, this, &VideoView::_on_search_triggered);
    connect(search_bar, &TableSearchBar::goto_next_signal, this, &VideoView::_on_search_next);
    connect(search_bar, &TableSearchBar::goto_prev_signal, this, &VideoView::_on_search_prev);
    connect(search_bar, &TableSearchBar::replace_current_signal, this, &VideoView::_on_replace_current);
    connect(search_bar, &TableSearchBar::replace_all_signal, this, &VideoView::_on_replace_all);

    _DubSubTableWidget = new DubTableWidget(this);
    _DubSubTableWidget->videoinfo = item;
    // An edit reported by the table ends in the silent save, the same path that a proofreading
    // batch takes.
    connect(_DubSubTableWidget, &DubTableWidget::upedit_bus, this, &VideoView::_on_uptable_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::delete_bus, this, &VideoView::_on_delete_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::cut_srt_data, this, &VideoView::_on_cut_srt_data);
    connect(_DubSubTableWidget, &DubTableWidget::tts_sinle_bus, this, &VideoView::on_tts_sinle_bus);
    connect(_DubSubTableWidget, &DubTableWidget::btnplay_bus, this, &VideoView::on_playfile);
    connect(_DubSubTableWidget, &DubTableWidget::select_sound, this, &VideoView::_on_soundselect_Box);
    // The signal also carries the column and the previous cell, which are not needed here. The row
    // is -1 when no cell is current, so on_row_changed has to accept that value.
    connect(_DubSubTableWidget, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { on_row_changed(row); });
    verticalLayout_3->addWidget(_DubSubTableWidget);
    CardWidget_tables->hide();

    // A QShortcut works by default anywhere in its parent's active window, so the table need not
    // have the focus.
    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, &VideoView::_toggle_search_bar);
    shortcut_delete = new QShortcut(QKeySequence(QStringLiteral("DELETE")), this);
    // The key clicks the table's own delete button, so both ways of deleting run the same code,
    // and a disabled button ignores the key as well. The table must exist before this line,
    // because the button belongs to its hover widget.
    connect(shortcut_delete, &QShortcut::activated, _DubSubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);
}

void VideoView::_toggle_search_bar() { searchbarcommands::toggle(*search_bar); }

void VideoView::_toggle_delete_bar() { dev_log(QStringLiteral("按下了删除键")); }

// The page keeps no search state of its own: it hands the bar and the table to searchbarcommands,
// as the next and previous steps do.
void VideoView::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    searchbarcommands::search(*search_bar, *_DubSubTableWidget, kw, scope, case_sensitive);
}

void VideoView::_on_search_next() { searchbarcommands::next(*search_bar, *_DubSubTableWidget); }

void VideoView::_on_search_prev() { searchbarcommands::prev(*search_bar, *_DubSubTableWidget); }

void VideoView::_on_replace_current(const QString &target, const QString &replacement)
{
    // The check looks at the subtitle list and not at the table's rows; without entries the user
    // gets a notice and no cell is touched.
    if (srt_data_list.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    searchbarcommands::replace_current(*search_bar, *_DubSubTableWidget, target, replacement);
}

void VideoView::_on_replace_all(const QString &target, const QString &replacement)
{
    if (srt_data_list.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    // Reached only with at least one subtitle in the list. The bar is passed along with the table,
    // as in the single replacement.
    searchbarcommands::replace_all(*search_bar, *_DubSubTableWidget, target, replacement);
}
