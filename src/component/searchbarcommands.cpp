/*
 * Passes the search bar's commands to a TextSearchTable and shows the resulting position and total
 * in the bar. The matches and the current index stay in the table, so nothing is remembered here
 * between calls. Searching takes its scope and case setting as arguments, while both replace
 * commands read them from the bar's controls.
 */
#include "component/searchbarcommands.h"

#include "component/tablesearchbar.h"
#include "component/textsearchtable.h"
#include "utils/messages/message.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"

namespace searchbarcommands {

void toggle(TableSearchBar &bar)
{
    // isHidden tests the bar's own state, so a bar whose parent is not on screen still counts as
    // open.
    if (!bar.isHidden()) {
        bar.hide();
        return;
    }
    bar.show();
    bar.search_input->setFocus();
    // With the old keyword selected, typing replaces it at once.
    bar.search_input->selectAll();
}

void search(TableSearchBar &bar, TextSearchTable &table, const QString &kw, const QString &scope, bool case_sensitive)
{
    const TextSearchTable::SearchResult found = table.perform_search(kw, scope, case_sensitive);
    bar.update_count(found.current, found.total);
}

void next(TableSearchBar &bar, TextSearchTable &table)
{
    const TextSearchTable::SearchResult found = table.goto_next_match();
    bar.update_count(found.current, found.total);
}

void prev(TableSearchBar &bar, TextSearchTable &table)
{
    const TextSearchTable::SearchResult found = table.goto_prev_match();
    bar.update_count(found.current, found.total);
}

void replace_current(TableSearchBar &bar, TextSearchTable &table, const QString &target, const QString &replacement)
{
    // The table answers "no current match" and "none left" alike, so the check comes first.
    if (table._match_index < 0 || table._match_index >= table._matches.size())
        return;
    const TextSearchTable::SearchResult found = table.replace_current_match(
        target, replacement, bar.scope_combo->currentText(), bar.case_check->isChecked());
    bar.update_count(found.current, found.total);
}

void replace_all(TableSearchBar &bar, TextSearchTable &table, const QString &target, const QString &replacement)
{
    const int replaced =
        table.replace_all_matches(target, replacement, bar.scope_combo->currentText(), bar.case_check->isChecked());
    // Resets the count to no current match and a total of zero.
    bar.update_count(-1, 0);
    Toast(QStringLiteral("替换完成，共替换了 ") + QString::number(replaced) + QStringLiteral(" 处内容"));
}

}  // namespace searchbarcommands
