#include "component/tables/textsearchtable.h"

#include "component/tables/gridrowsync.h"
#include "utils/subtitle/literalmatch.h"

#include <QSignalBlocker>

namespace {

Qt::CaseSensitivity sensitivity(bool case_sensitive) { return case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

}  // namespace

TextSearchTable::TextSearchTable(QWidget *parent, int source_column, int translation_column)
    : kit::TableWidget(parent), m_source_column(source_column), m_translation_column(translation_column)
{
    init_search_context();
    // Before any subclass connects to itemChanged: an edit's handler saves, and the row it edited
    // must be known by then.
    GridRowSync::of(*this);
}

QList<int> TextSearchTable::_search_columns(const QString &scope) const
{
    if (scope == QStringLiteral("原文"))
        return {m_source_column};
    if (scope == QStringLiteral("译文"))
        return {m_translation_column};
    return {m_source_column, m_translation_column};
}

QString TextSearchTable::_trimmed_text(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text().trimmed() : QString();
}

void TextSearchTable::_ensure_and_set_item(int row, int col, const QString &text)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, col, it);
    }
    it->setText(text);
}

void TextSearchTable::fit_rows_with_line_breaks()
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        for (const int col : {m_source_column, m_translation_column}) {
            const QTableWidgetItem *it = item(row, col);
            if (it && it->text().contains(u'\n')) {
                rows.append(row);
                break;
            }
        }
    }
    _fit_rows(rows);
}

void TextSearchTable::_fit_rows(const QList<int> &rows)
{
    for (const int row : rows) {
        if (row < rowCount())
            resizeRowToContents(row);
    }
}

void TextSearchTable::init_search_context()
{
    _matches.clear();
    _match_index = -1;
    _matched_rows_count = 0;
}

void TextSearchTable::_collect_matches(const QString &kw, const QString &scope, bool case_sensitive)
{
    init_search_context();
    if (kw.isEmpty())
        return;
    const QList<int> columns = _search_columns(scope);
    const Qt::CaseSensitivity cs = sensitivity(case_sensitive);
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        bool counted = false;
        for (const int column : columns) {
            const QTableWidgetItem *it = item(row, column);
            if (!it)
                continue;
            const qsizetype found = literalmatch::occurrences(it->text(), kw, cs).size();
            for (qsizetype i = 0; i < found; ++i)
                _matches.append({row, column});
            counted = counted || found > 0;
        }
        _matched_rows_count += counted ? 1 : 0;
    }
}

TextSearchTable::SearchResult TextSearchTable::perform_search(const QString &kw, const QString &scope,
                                                            bool case_sensitive)
{
    _collect_matches(kw, scope, case_sensitive);
    if (kw.isEmpty())
        return {0, 0, 0};
    if (_matches.isEmpty())
        return {-1, 0, 0};
    _match_index = 0;
    _locate_current_match();
    return {_match_index, int(_matches.size()), _matched_rows_count};
}

TextSearchTable::SearchResult TextSearchTable::goto_next_match()
{
    if (_matches.isEmpty())
        return {-1, 0, 0};
    _match_index = (_match_index + 1) % int(_matches.size());
    _locate_current_match();
    return {_match_index, int(_matches.size()), _matched_rows_count};
}

TextSearchTable::SearchResult TextSearchTable::goto_prev_match()
{
    if (_matches.isEmpty())
        return {-1, 0, 0};
    _match_index = (_match_index - 1 + int(_matches.size())) % int(_matches.size());
    _locate_current_match();
    return {_match_index, int(_matches.size()), _matched_rows_count};
}

void TextSearchTable::_locate_current_match()
{
    if (_match_index < 0 || _match_index >= _matches.size())
        return;
    const Match &m = _matches.at(_match_index);
    if (m.row >= rowCount())
        return;
    selectRow(m.row);
    if (QTableWidgetItem *it = item(m.row, m.column))
        scrollToItem(it, QAbstractItemView::EnsureVisible);
}

TextSearchTable::SearchResult TextSearchTable::replace_current_match(const QString &target, const QString &replacement,
                                                                   const QString &scope, bool case_sensitive)
{
    if (_matches.isEmpty() || _match_index < 0 || _match_index >= _matches.size())
        return {-1, 0, 0};
    const Match current = _matches.at(_match_index);
    QTableWidgetItem *it = item(current.row, current.column);
    if (!it)
        return {-1, 0, 0};
    // The cell's first occurrence, also when the counter points at a later one; a cell that no
    // longer holds the target since the search is left as it is.
    const QString text = it->text();
    const QList<qsizetype> found = literalmatch::occurrences(text, target, sensitivity(case_sensitive));
    if (!found.isEmpty()) {
        {
            const QSignalBlocker blocker(this);
            it->setText(QString(text).replace(found.first(), target.size(), replacement));
        }
        _fit_rows({current.row});
    }
    emit upedit_bus();
    // The search starts again from the top: pressed again, "替换" works down the grid.
    return perform_search(target, scope, case_sensitive);
}

int TextSearchTable::replace_all_matches(const QString &target, const QString &replacement, const QString &scope,
                                        bool case_sensitive)
{
    if (target.isEmpty())
        return 0;
    const QList<int> columns = _search_columns(scope);
    const Qt::CaseSensitivity cs = sensitivity(case_sensitive);
    int total = 0;
    QList<int> changed_rows;
    {
        const QSignalBlocker blocker(this);
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            bool changed = false;
            for (const int column : columns) {
                QTableWidgetItem *it = item(row, column);
                if (!it)
                    continue;
                const literalmatch::Replaced done = literalmatch::replace_all(it->text(), target, replacement, cs);
                if (done.count == 0)
                    continue;
                it->setText(done.text);
                total += done.count;
                changed = true;
            }
            if (changed)
                changed_rows.append(row);
        }
    }
    _fit_rows(changed_rows);
    if (total > 0)
        emit upedit_bus();
    perform_search(target, scope, case_sensitive);
    return total;
}
