// Search and replace of the subtitle table: the bar asks, the grid searches, the bar shows
// the counter.
#include "component/subtablewidget.h"
#include "component/subtitletable.h"
#include "component/searchbarcommands.h"
#include "component/tablesearchbar.h"

// Passes the search bar's requests on to searchbarcommands, together with the bar and the grid.
// Both go by reference, so they must exist before a request can arrive; toggling needs the bar
// alone. Keyword, scope, case flag and replacement texts are handed on unchanged, and these
// methods keep no search state.
void SubtitleTable::_toggle_search_bar() { searchbarcommands::toggle(*search_bar); }

void SubtitleTable::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    searchbarcommands::search(*search_bar, *_SubTableWidget, kw, scope, case_sensitive);
}

void SubtitleTable::_on_search_next() { searchbarcommands::next(*search_bar, *_SubTableWidget); }

void SubtitleTable::_on_search_prev() { searchbarcommands::prev(*search_bar, *_SubTableWidget); }

void SubtitleTable::_on_replace_current(const QString &target, const QString &replacement)
{
    searchbarcommands::replace_current(*search_bar, *_SubTableWidget, target, replacement);
}

void SubtitleTable::_on_replace_all(const QString &target, const QString &replacement)
{
    searchbarcommands::replace_all(*search_bar, *_SubTableWidget, target, replacement);
}
