// Search and replace of the subtitle table: the bar asks, the grid searches, the bar shows
// the counter.
#include "component/subtablewidget.h"
#include "component/subtitletable.h"
#include "component/tablesearchbar.h"
#include "utils/messages/message.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"

void SubtitleTable::_toggle_search_bar()
{
    if (search_bar->isHidden()) {
        search_bar->show();
        search_bar->search_input->setFocus();
        search_bar->search_input->selectAll();
    } else {
        search_bar->hide();
    }
}

void SubtitleTable::_on_search_triggered(const QString &kw, const QString &scope, bool case_sensitive)
{
    const SubTableWidget::SearchResult found = _SubTableWidget->perform_search(kw, scope, case_sensitive);
    search_bar->update_count(found.current, found.total);
}

void SubtitleTable::_on_search_next()
{
    const SubTableWidget::SearchResult found = _SubTableWidget->goto_next_match();
    search_bar->update_count(found.current, found.total);
}

void SubtitleTable::_on_search_prev()
{
    const SubTableWidget::SearchResult found = _SubTableWidget->goto_prev_match();
    search_bar->update_count(found.current, found.total);
}

void SubtitleTable::_on_replace_current(const QString &target, const QString &replacement)
{
    // Without a current match the grid changes nothing, and the counter keeps its text.
    const int current = _SubTableWidget->_match_index;
    if (current < 0 || current >= _SubTableWidget->_matches.size())
        return;
    const SubTableWidget::SearchResult found = _SubTableWidget->replace_current_match(
        target, replacement, search_bar->scope_combo->currentText(), search_bar->case_check->isChecked());
    search_bar->update_count(found.current, found.total);
}

void SubtitleTable::_on_replace_all(const QString &target, const QString &replacement)
{
    const int replaced = _SubTableWidget->replace_all_matches(target, replacement, search_bar->scope_combo->currentText(),
                                                              search_bar->case_check->isChecked());
    search_bar->update_count(-1, 0);
    Toast(QStringLiteral("替换完成，共替换了 ") + QString::number(replaced) + QStringLiteral(" 处内容"));
}
