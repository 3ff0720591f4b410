// DubView: the search and replace bar over the segment table.
#include "component/dubview.h"

#include "component/dubsubtablewidget.h"
#include "component/searchbarcommands.h"
#include "component/tablesearchbar.h"
#include "utils/messages/message.h"

// Does nothing while no bar has been set.
void DubView::_toggle_search_bar()
{
    if (search_bar)
        searchbarcommands::toggle(*search_bar);
}

// Search, next and previous pass the bar and the table on by reference, so both must exist before
// these are called.
void DubView::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    searchbarcommands::search(*search_bar, *_DubSubTableWidget, kw, scope, case_sensitive);
}

void DubView::_on_search_next() { searchbarcommands::next(*search_bar, *_DubSubTableWidget); }

void DubView::_on_search_prev() { searchbarcommands::prev(*search_bar, *_DubSubTableWidget); }

void DubView::_on_replace_current(const QString &target, const QString &replacement)
{
    // The segment list decides here, not the table: init_data empties the table and refills it in
    // pieces, so the two can differ in row count for a while.
    if (srt_data_list.isEmpty())
        return Toast(QStringLiteral("没有字幕内容可搜索"));
    searchbarcommands::replace_current(*search_bar, *_DubSubTableWidget, target, replacement);
}

void DubView::_on_replace_all(const QString &target, const QString &replacement)
{
    // Same test as for a single replacement; an empty list ends in a toast.
    if (srt_data_list.isEmpty())
        return Toast(QStringLiteral("没有字幕内容可搜索"));
    searchbarcommands::replace_all(*search_bar, *_DubSubTableWidget, target, replacement);
}
