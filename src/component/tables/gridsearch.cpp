/*
 * Links a search bar to a table that finds and replaces text. Each handler passes the bar's
 * request to the table, which keeps the matches and the current one, and then updates the bar's
 * counter. The replace handlers first ask _refused() whether there are rows to work on, and read
 * scope and case from the bar's controls at that moment, since their signals bring only the two
 * texts.
 */
#include "component/tables/gridsearch.h"

#include "component/tables/tablesearchbar.h"
#include "component/tables/textsearchtable.h"
#include "utils/messages/message.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"

// The bar owns this object as its child. The table is held by plain reference, so it must live as
// long as the bar can still emit.
GridSearch::GridSearch(TableSearchBar &bar, TextSearchTable &table, std::function<bool()> has_rows)
    : QObject(&bar), m_bar(bar), m_table(table), m_has_rows(std::move(has_rows))
{
    connect(&bar, &TableSearchBar::search_triggered, this, &GridSearch::search);
    connect(&bar, &TableSearchBar::goto_next_signal, this, &GridSearch::next);
    connect(&bar, &TableSearchBar::goto_prev_signal, this, &GridSearch::prev);
    connect(&bar, &TableSearchBar::replace_current_signal, this, &GridSearch::replace_current);
    connect(&bar, &TableSearchBar::replace_all_signal, this, &GridSearch::replace_all);
}

void GridSearch::toggle()
{
    // isHidden() tells whether the bar itself was hidden, so the toggle also works while a parent
    // is not shown.
    if (!m_bar.isHidden()) {
        m_bar.hide();
        return;
    }
    m_bar.show();
    m_bar.search_input->setFocus();
    m_bar.search_input->selectAll();
}

void GridSearch::search(const QString &kw, const QString &scope, bool case_sensitive)
{
    const TextSearchTable::SearchResult found = m_table.perform_search(kw, scope, case_sensitive);
    m_bar.update_count(found.current, found.total);
}

void GridSearch::next()
{
    const TextSearchTable::SearchResult found = m_table.goto_next_match();
    m_bar.update_count(found.current, found.total);
}

void GridSearch::prev()
{
    const TextSearchTable::SearchResult found = m_table.goto_prev_match();
    m_bar.update_count(found.current, found.total);
}

// Without a callback nothing is refused; a callback that returns false shows the notice and stops
// the replace.
bool GridSearch::_refused() const
{
    if (!m_has_rows || m_has_rows())
        return false;
    Toast(QStringLiteral("没有字幕内容可搜索"));
    return true;
}

void GridSearch::replace_current(const QString &target, const QString &replacement)
{
    if (_refused())
        return;
    // The table answers "no current match" and "none left" alike, so the check comes first.
    if (m_table._match_index < 0 || m_table._match_index >= m_table._matches.size())
        return;
    const TextSearchTable::SearchResult found = m_table.replace_current_match(
        target, replacement, m_bar.scope_combo->currentText(), m_bar.case_check->isChecked());
    m_bar.update_count(found.current, found.total);
}

void GridSearch::replace_all(const QString &target, const QString &replacement)
{
    if (_refused())
        return;
    const int replaced = m_table.replace_all_matches(target, replacement, m_bar.scope_combo->currentText(),
                                                     m_bar.case_check->isChecked());
    m_bar.update_count(-1, 0);
    Toast(QStringLiteral("替换完成，共替换了 ") + QString::number(replaced) + QStringLiteral(" 处内容"));
}
