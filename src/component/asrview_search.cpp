// AsrView: the search and replace bar over the grid.
#include "component/asrview.h"

#include "component/subtablewidget.h"
#include "component/searchbarcommands.h"
#include "component/tablesearchbar.h"
#include "utils/messages/message.h"

namespace {

// Connects the search bar's signals to the `searchbarcommands` functions, which work on the bar
// and the grid passed to them. `_init_search_bar` has to run before the other methods, as they
// dereference `search_bar`.
const QString kNothingToSearch = QStringLiteral("没有字幕内容可搜索");

}  // namespace

void AsrView::_init_search_bar()
{
    search_bar = new TableSearchBar(this);
    // Index 1 places the bar directly after the layout's first item.
    verticalLayout->insertWidget(1, search_bar);
    connect(search_bar, &TableSearchBar::search_triggered, this, &AsrView::_on_search_triggered);
    connect(search_bar, &TableSearchBar::goto_next_signal, this, &AsrView::_on_search_next);
    connect(search_bar, &TableSearchBar::goto_prev_signal, this, &AsrView::_on_search_prev);
    connect(search_bar, &TableSearchBar::replace_current_signal, this, &AsrView::_on_replace_current);
    connect(search_bar, &TableSearchBar::replace_all_signal, this, &AsrView::_on_replace_all);
}

void AsrView::_clear_search_view() { search_bar->_clear_view(); }

void AsrView::_toggle_search_bar() { searchbarcommands::toggle(*search_bar); }

// Searching and stepping are passed on without a check of `zimudata`; only the two replace
// handlers test it first.
void AsrView::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    searchbarcommands::search(*search_bar, *_SubTableWidget, kw, scope, case_sensitive);
}

void AsrView::_on_search_next() { searchbarcommands::next(*search_bar, *_SubTableWidget); }

void AsrView::_on_search_prev() { searchbarcommands::prev(*search_bar, *_SubTableWidget); }

void AsrView::_on_replace_current(const QString &target, const QString &replacement)
{
    // The test looks at the list, not at the grid's row count; when the list is empty the user
    // gets a notice and no cell is touched.
    if (zimudata.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    searchbarcommands::replace_current(*search_bar, *_SubTableWidget, target, replacement);
}

void AsrView::_on_replace_all(const QString &target, const QString &replacement)
{
    // Same guard as for a single replacement, so neither path reaches the grid without list data.
    if (zimudata.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    searchbarcommands::replace_all(*search_bar, *_SubTableWidget, target, replacement);
}
