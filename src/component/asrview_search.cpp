// AsrView: the search and replace bar over the grid.
#include "component/asrview.h"

#include "component/subtablewidget.h"
#include "component/tablesearchbar.h"
#include "utils/messages/message.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"

namespace {

const QString kNothingToSearch = QStringLiteral("没有字幕内容可搜索");

}  // namespace

void AsrView::_init_search_bar()
{
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);
    connect(search_bar, &TableSearchBar::search_triggered, this, &AsrView::_on_search_triggered);
    connect(search_bar, &TableSearchBar::goto_next_signal, this, &AsrView::_on_search_next);
    connect(search_bar, &TableSearchBar::goto_prev_signal, this, &AsrView::_on_search_prev);
    connect(search_bar, &TableSearchBar::replace_current_signal, this, &AsrView::_on_replace_current);
    connect(search_bar, &TableSearchBar::replace_all_signal, this, &AsrView::_on_replace_all);
}

void AsrView::_clear_search_view() { search_bar->_clear_view(); }

void AsrView::_toggle_search_bar()
{
    if (!search_bar->isHidden()) {
        search_bar->hide();
        return;
    }
    search_bar->show();
    search_bar->search_input->setFocus();
    search_bar->search_input->selectAll();
}

void AsrView::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    const SubTableWidget::SearchResult found = _SubTableWidget->perform_search(kw, scope, case_sensitive);
    search_bar->update_count(found.current, found.total);
}

void AsrView::_on_search_next()
{
    const SubTableWidget::SearchResult found = _SubTableWidget->goto_next_match();
    search_bar->update_count(found.current, found.total);
}

void AsrView::_on_search_prev()
{
    const SubTableWidget::SearchResult found = _SubTableWidget->goto_prev_match();
    search_bar->update_count(found.current, found.total);
}

void AsrView::_on_replace_current(const QString &target, const QString &replacement)
{
    if (zimudata.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    // Without a current match nothing is replaced and the counter keeps its text.
    if (_SubTableWidget->_match_index < 0 || _SubTableWidget->_match_index >= _SubTableWidget->_matches.size())
        return;
    const SubTableWidget::SearchResult found = _SubTableWidget->replace_current_match(
        target, replacement, search_bar->scope_combo->currentText(), search_bar->case_check->isChecked());
    search_bar->update_count(found.current, found.total);
}

void AsrView::_on_replace_all(const QString &target, const QString &replacement)
{
    if (zimudata.isEmpty()) {
        Toast(kNothingToSearch);
        return;
    }
    const int count = _SubTableWidget->replace_all_matches(target, replacement, search_bar->scope_combo->currentText(),
                                                           search_bar->case_check->isChecked());
    search_bar->update_count(-1, 0);
    Toast(QStringLiteral("替换完成，共替换了 ") + QString::number(count) + QStringLiteral(" 处内容"));
}
