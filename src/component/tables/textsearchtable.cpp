#include "component/tables/textsearchtable.h"

#include "component/tables/gridrowsync.h"
#include "component/tables/textcelldelegate.h"
#include "utils/subtitle/literalmatch.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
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
                    _mark_unfitted(top_left.row(), bottom_right.row());
            });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { _on_rows_moved(first, last - first + 1); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { _on_rows_moved(first, -(last - first + 1)); });
    connect(model(), &QAbstractItemModel::modelReset, this, &TextSearchTable::_mark_all_unfitted);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int old_size, int new_size) {
        if (old_size != new_size && (column == m_source_column || column == m_translation_column))
            _mark_all_unfitted();
    });
    // Before the page's own handlers of a scroll (the row bar's place): the rows scrolled into
    // view have their heights when they read them.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextSearchTable::_fit_visible_rows);
}

TextSearchTable::~TextSearchTable()
{
    // The model and the scroll bar go with the base classes, and may signal as they go: nothing of
    // this class may run by then.
    model()->disconnect(this);
    verticalScrollBar()->disconnect(this);
    horizontalHeader()->disconnect(this);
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
    m_fitted.assign(size_t(rowCount()), 0);
    _fit_visible_rows();
}

bool TextSearchTable::row_fitted(int row) const { return row >= 0 && size_t(row) < m_fitted.size() && m_fitted[size_t(row)]; }

QSize TextSearchTable::_text_size(const QModelIndex &index, int cell_width, int cell_height) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.rect = QRect(0, 0, cell_width, std::max(1, cell_height));
    // The style sheet's cell padding narrows the painted text, but the size hint wraps the text at
    // the rect's whole width: given the whole width, it counts a line too few and the row ends in "…".
    option.rect.setWidth(style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).width());
    return itemDelegateForIndex(index)->sizeHint(option, index);
}

int TextSearchTable::text_row_height(int row) const
{
    int height = verticalHeader()->defaultSectionSize();
    const QFontMetrics metrics(font());
    for (const int col : {m_source_column, m_translation_column}) {
        const QTableWidgetItem *it = isColumnHidden(col) ? nullptr : item(row, col);
        if (!it)
            continue;
        const QString text = it->text();
        const int width = columnWidth(col);
        // A line that fits needs no layout: most rows of a long grid.
        if (text.isEmpty() || (!text.contains(u'\n') && metrics.horizontalAdvance(text) + kCellMargins <= width))
            continue;
        height = std::max(height, _text_size(indexFromItem(it), width, rowHeight(row)).height());
    }
    return height;
}

void TextSearchTable::_fit_rows(const QList<int> &rows)
{
    if (m_fitted.size() != size_t(rowCount()))
        m_fitted.assign(size_t(rowCount()), 0);
    // Each height set with the header painting asks it for the row's place, which it works out
    // again over every row: a few dozen sets at 300,000 rows would hold the window.
    QHeaderView *header = verticalHeader();
    const bool quiet = rows.size() > 1 && header->updatesEnabled();
    if (quiet)
        header->setUpdatesEnabled(false);
    for (const int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        setRowHeight(row, text_row_height(row));
        m_fitted[size_t(row)] = 1;
    }
    if (quiet) {
        header->setUpdatesEnabled(true);
        header->viewport()->update();
    }
}

QString TextSearchTable::cut_cell_text(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect shown = visualRect(index);
    if (text.isEmpty() || shown.isEmpty())
        return {};
    // Text wraps at the cell's width, so a cut shows in the height it needs.
    return _text_size(index, shown.width(), shown.height()).height() > shown.height() ? text : QString();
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
    } else if (event->type() == QEvent::Resize) {
        _queue_visible_fit();
    }
    return kit::TableWidget::viewportEvent(event);
}

void TextSearchTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.isValid() && !row_fitted(index.row()))
        _fit_rows({index.row()});
    kit::TableWidget::scrollTo(index, hint);
}

void TextSearchTable::showEvent(QShowEvent *event)
{
    kit::TableWidget::showEvent(event);
    _queue_visible_fit();
}

void TextSearchTable::_mark_unfitted(int first, int last)
{
    if (m_fitted.size() != size_t(rowCount()))
        m_fitted.assign(size_t(rowCount()), 0);
    first = std::max(0, first);
    last = std::min(last, rowCount() - 1);
    if (first <= last)
        std::fill(m_fitted.begin() + first, m_fitted.begin() + last + 1, 0);
    _queue_visible_fit();
}

void TextSearchTable::_mark_all_unfitted()
{
    m_fitted.assign(size_t(rowCount()), 0);
    _queue_visible_fit();
}

void TextSearchTable::_on_rows_moved(int first, int count)
{
    // Each row keeps its mark as the rows around it come and go.
    if (count > 0 && first >= 0 && size_t(first) <= m_fitted.size())
        m_fitted.insert(m_fitted.begin() + first, size_t(count), 0);
    else if (count < 0 && first >= 0 && size_t(first - count) <= m_fitted.size())
        m_fitted.erase(m_fitted.begin() + first, m_fitted.begin() + first - count);
    if (m_fitted.size() != size_t(rowCount()))
        m_fitted.assign(size_t(rowCount()), 0);
    _queue_visible_fit();
}

void TextSearchTable::_queue_visible_fit()
{
    if (!std::exchange(m_fit_posted, true))
        QTimer::singleShot(0, this, [this] {
            m_fit_posted = false;
            _fit_visible_rows();
        });
}

void TextSearchTable::_fit_visible_rows()
{
    // A grid not yet shown sizes the rows of its first screen at the widths it has; showing it
    // sizes them again when its columns get their widths.
    if (m_fitting || rowCount() == 0)
        return;
    if (m_fitted.size() != size_t(rowCount()))
        m_fitted.assign(size_t(rowCount()), 0);
    const QScopedValueRollback fitting(m_fitting, true);
    // Sizing rows changes which rows are in view: again until every row in view is sized.
    for (int pass = 0; pass < 32; ++pass) {
        const int first = rowAt(0);
        if (first < 0)
            return;
        // Down to the viewport's bottom by the rows' own heights: a viewport not laid out yet, or
        // rows that end above its bottom, never make this every row.
        int last = first;
        for (int y = rowViewportPosition(first) + rowHeight(first); y < viewport()->height() && last + 1 < rowCount();)
            y += rowHeight(++last);
        QList<int> rows;
        // The first row in view that keeps its height stays where it is on screen: rows that
        // come into view above it grow upwards, so a scroll does not jump.
        int anchor = -1;
        for (int row = first; row <= last; ++row) {
            if (!m_fitted[size_t(row)])
                rows.append(row);
            else if (anchor < 0)
                anchor = row;
        }
        if (rows.isEmpty())
            return;
        const int anchor_y = anchor >= 0 ? rowViewportPosition(anchor) : 0;
        _fit_rows(rows);
        // The scroll range follows the new heights at once: a scroll before the next turn of the
        // event loop reaches the grid's end.
        updateGeometries();
        if (anchor > rows.first() && verticalScrollMode() == ScrollPerPixel) {
            if (const int moved = rowViewportPosition(anchor) - anchor_y; moved != 0)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
        }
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
    {
        const QSignalBlocker blocker(this);
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            for (const int column : columns) {
                QTableWidgetItem *it = item(row, column);
                if (!it)
                    continue;
                const literalmatch::Replaced done = literalmatch::replace_all(it->text(), target, replacement, cs);
                if (done.count == 0)
                    continue;
                it->setText(done.text);
                total += done.count;
            }
        }
    }
    // The model marked the changed rows: those in view are sized now, the others as they come.
    _fit_visible_rows();
    if (total > 0)
        emit upedit_bus();
    perform_search(target, scope, case_sensitive);
    return total;
}
