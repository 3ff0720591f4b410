#include "component/tables/textsearchtable.h"

#include "component/tables/gridrowsync.h"
#include "component/tables/textcelldelegate.h"
#include "utils/subtitle/literalmatch.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The cell's padding in the kit's sheet and the style's text margins, both sides: a text narrower
// than the column by this much is one line.
constexpr int kCellMargins = 24;

Qt::CaseSensitivity sensitivity(bool case_sensitive) { return case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

}  // namespace

TextSearchTable::TextSearchTable(QWidget *parent, int source_column, int translation_column)
    : kit::TableWidget(parent), m_source_column(source_column), m_translation_column(translation_column)
{
    init_search_context();
    // A cue's lines are edited as lines: the default one-line editor would join them.
    auto *texts = new TextCellDelegate(this);
    setItemDelegateForColumn(source_column, texts);
    setItemDelegateForColumn(translation_column, texts);
    // Before any subclass connects to itemChanged: an edit's handler saves, and the row it edited
    // must be known by then.
    GridRowSync::of(*this);

    // Texts set with the table's signals held (a translation landing, a clear) still reach the model.
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top_left, const QModelIndex &bottom_right, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole))
                    _queue_fit(top_left.row(), bottom_right.row());
            });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { _on_rows_moved(first, last - first + 1); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { _on_rows_moved(first, -(last - first + 1)); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int old_size, int new_size) {
        if (old_size != new_size && (column == m_source_column || column == m_translation_column))
            _queue_fit_all();
    });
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

void TextSearchTable::fit_all_rows()
{
    m_fit_all = false;
    m_fit_queue.clear();
    QList<int> rows(rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    _fit_rows(rows);
}

int TextSearchTable::text_row_height(int row) const
{
    int height = verticalHeader()->defaultSectionSize();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (const int col : {m_source_column, m_translation_column}) {
        const QTableWidgetItem *it = isColumnHidden(col) ? nullptr : item(row, col);
        if (!it)
            continue;
        const QString text = it->text();
        const int width = columnWidth(col);
        // A line that fits needs no layout: most rows of a long grid.
        if (text.isEmpty() || (!text.contains(u'\n') && option.fontMetrics.horizontalAdvance(text) + kCellMargins <= width))
            continue;
        const QModelIndex index = indexFromItem(it);
        option.rect = QRect(0, 0, width, std::max(1, rowHeight(row)));
        height = std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    return height;
}

void TextSearchTable::_fit_rows(const QList<int> &rows)
{
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            setRowHeight(row, text_row_height(row));
    }
}

QString TextSearchTable::cut_cell_text(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect shown = visualRect(index);
    if (text.isEmpty() || shown.isEmpty())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = shown;
    // Text wraps at the cell's width, so a cut shows in the height it needs.
    const QSize needed = itemDelegateForIndex(index)->sizeHint(option, index);
    return needed.height() > shown.height() ? text : QString();
}

bool TextSearchTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            if (const QString text = cut_cell_text(index); !text.isEmpty()) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
                return true;
            }
        }
    }
    return kit::TableWidget::viewportEvent(event);
}

void TextSearchTable::_queue_fit(int first, int last)
{
    if (!m_fit_all) {
        for (int row = std::max(0, first); row <= last; ++row)
            m_fit_queue.append(row);
        // A fill queues every row: one pass over the grid is cheaper than a long list.
        if (m_fit_queue.size() > rowCount() / 2 + 16)
            return _queue_fit_all();
    }
    if (!std::exchange(m_fit_posted, true))
        QTimer::singleShot(0, this, &TextSearchTable::_run_queued_fit);
}

void TextSearchTable::_queue_fit_all()
{
    m_fit_all = true;
    m_fit_queue.clear();
    if (!std::exchange(m_fit_posted, true))
        QTimer::singleShot(0, this, &TextSearchTable::_run_queued_fit);
}

void TextSearchTable::_on_rows_moved(int first, int count)
{
    // Queued rows keep naming the same lines.
    QList<int> kept;
    kept.reserve(m_fit_queue.size());
    for (const int row : std::as_const(m_fit_queue)) {
        if (row < first)
            kept.append(row);
        else if (count > 0 || row >= first - count)
            kept.append(row + count);
    }
    m_fit_queue = std::move(kept);
}

void TextSearchTable::_run_queued_fit()
{
    m_fit_posted = false;
    if (m_fit_all) {
        fit_all_rows();
        return;
    }
    QList<int> rows = std::exchange(m_fit_queue, {});
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    _fit_rows(rows);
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
