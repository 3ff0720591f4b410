/*
 * Records which table rows change between two syncs, so that sync() reads only those. The model's
 * signals set one flag per row in m_changed and log inserts and removals in m_moves; sync()
 * repeats that log on a mirrored list, refills the flagged entries and clears the record. A change
 * the flags cannot follow, such as a reset or an added column, sets m_all and makes the next sync
 * read everything. The same signals also drop texts read ahead in timer pieces and spoil a fill
 * that is open between begin_fill() and end_fill().
 */
#include "component/tables/gridrowsync.h"

#include <QAbstractItemModel>
#include <QTableWidget>
#include <QTimer>

// Looks at direct children only, so the tracker of a table nested deeper is not taken for this
// one's.
GridRowSync &GridRowSync::of(QTableWidget &table)
{
    if (auto *sync = table.findChild<GridRowSync *>(QString(), Qt::FindDirectChildrenOnly))
        return *sync;
    return *new GridRowSync(table);
}

// m_changed is sized through m_model, which holds because m_model is declared, and so initialised,
// before it.
GridRowSync::GridRowSync(QTableWidget &table)
    : QObject(&table), m_table(&table), m_model(table.model()), m_changed(size_t(m_model->rowCount()), 1)
{
    QAbstractItemModel *model = m_model;
    // The table announces an edit to its own handlers before the model's later receivers hear
    // of it; a table whose signals are held is followed through the model alone.
    connect(&table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { _mark(item->row(), item->column()); });
    connect(model, &QAbstractItemModel::dataChanged, this, &GridRowSync::_on_data_changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridRowSync::_on_rows_inserted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridRowSync::_on_rows_removed);
    connect(model, &QAbstractItemModel::modelReset, this, &GridRowSync::_on_reset);
    // Flags are kept by position. A sort or a move puts other rows under the same positions, so it
    // counts as a reset.
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridRowSync::_on_reset);
    connect(model, &QAbstractItemModel::rowsMoved, this, &GridRowSync::_on_reset);
    connect(model, &QAbstractItemModel::columnsInserted, this, &GridRowSync::_on_reset);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &GridRowSync::_on_reset);
}

void GridRowSync::_on_data_changed(const QModelIndex &top_left, const QModelIndex &bottom_right,
                                   const QList<int> &roles)
{
    // Icons, tints and sizes are not text the list holds.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    // Clamped to the flags held: a change of rows 3 to 7 with 6 flags marks rows 3 to 5.
    const int last = qMin(bottom_right.row(), int(m_changed.size()) - 1);
    for (int r = qMax(0, top_left.row()); r <= last; ++r)
        m_changed[size_t(r)] = 1;
    // With no read ahead the vector is empty, the bound is -1 and the loop does not run.
    const int last_ahead = qMin(bottom_right.row(), int(m_ahead_read.size()) - 1);
    for (int r = qMax(0, top_left.row()); r <= last_ahead; ++r)
        m_ahead_read[size_t(r)] = 0;
    _spoil_fill(top_left.row(), top_left.column());
}

// An edit can come here and through _on_data_changed(); marking a row twice does no harm.
void GridRowSync::_mark(int row, int column)
{
    if (row >= 0 && row < int(m_changed.size()))
        m_changed[size_t(row)] = 1;
    if (row >= 0 && row < int(m_ahead_read.size()))
        m_ahead_read[size_t(row)] = 0;
    _spoil_fill(row, column);
}

void GridRowSync::invalidate(int read_ahead_columns)
{
    m_all = true;
    _drop_read_ahead();
    if (read_ahead_columns <= 0 || m_model->rowCount() == 0)
        return;
    m_ahead_columns = read_ahead_columns;
    // Stored row by row: with 3 columns, the text of row 2, column 1 lies at 2 * 3 + 1 = 7.
    m_ahead.resize(size_t(m_model->rowCount()) * size_t(read_ahead_columns));
    m_ahead_read.assign(size_t(m_model->rowCount()), 0);
    // From the event loop: the caller is often the end of a fill, itself a piece.
    QTimer::singleShot(0, this, [this, generation = m_ahead_generation] { _read_ahead_piece(generation); });
}

// A piece queued before a drop carries an old generation. It ends here without queuing another, so
// it neither writes into the buffers of a newer read nor keeps a second chain going.
void GridRowSync::_read_ahead_piece(quint64 generation)
{
    if (generation != m_ahead_generation)
        return;
    // 10000 rows take three pieces: 0 to 3999, 4000 to 7999 and 8000 to 9999.
    const qsizetype end = qMin(qsizetype(m_ahead_read.size()), m_ahead_next + read_ahead_rows);
    const auto columns = size_t(m_ahead_columns);
    for (qsizetype r = m_ahead_next; r < end; ++r) {
        QString *texts = m_ahead.data() + size_t(r) * columns;
        for (int c = 0; c < m_ahead_columns; ++c) {
            const QTableWidgetItem *cell = m_table->item(int(r), c);
            texts[c] = cell ? cell->text() : QString();
        }
        // Set only once the row's texts are stored. An edit before this point needs no undoing, as
        // the piece reads the new text; an edit after it clears the flag and text() goes back to
        // the cell.
        m_ahead_read[size_t(r)] = 1;
    }
    m_ahead_next = end;
    if (reading_ahead())
        QTimer::singleShot(0, this, [this, generation] { _read_ahead_piece(generation); });
}

void GridRowSync::_drop_read_ahead()
{
    ++m_ahead_generation;
    m_ahead_columns = 0;
    m_ahead = {};
    m_ahead_read = {};
    // Zero against an empty m_ahead_read makes reading_ahead() false.
    m_ahead_next = 0;
}

QString GridRowSync::text(int row, int column) const
{
    if (column < m_ahead_columns && row >= 0 && row < int(m_ahead_read.size()) && m_ahead_read[size_t(row)])
        return m_ahead[size_t(row) * size_t(m_ahead_columns) + size_t(column)];
    const QTableWidgetItem *cell = m_table->item(row, column);
    return cell ? cell->text() : QString();
}

// Changes made inside a piece are the fill's own and leave it clean. Inserts, removals and resets
// pass -1, -1, which spoils the fill but keeps the cell noted by an earlier edit; a later edit
// replaces that cell.
void GridRowSync::_spoil_fill(int row, int column)
{
    if (m_in_piece || m_fill == FillState::None)
        return;
    m_fill = FillState::Spoiled;
    if (row >= 0 && column >= 0)
        m_edited_in_fill = {row, column};
}

void GridRowSync::begin_fill()
{
    // Rows already in the table are not the fill's: whether they match the list is not known.
    m_fill = m_model->rowCount() == 0 ? FillState::Clean : FillState::Spoiled;
    m_edited_in_fill = {};
    _drop_read_ahead();
}

// The model's signals arrive while add() runs, so raising the flag around the call is enough to
// tell the fill's changes from others.
void GridRowSync::fill_piece(const std::function<void()> &add)
{
    m_in_piece = true;
    add();
    m_in_piece = false;
}

GridRowSync::Cell GridRowSync::end_fill()
{
    const FillState fill = std::exchange(m_fill, FillState::None);
    if (fill == FillState::Clean) {
        // The pieces flagged and logged their own inserts. Clearing them declares the rows in
        // step, which is true only if the list already holds what was shown.
        _clear(m_model->rowCount());
        return {};
    }
    m_all = true;
    return std::exchange(m_edited_in_fill, {});
}

void GridRowSync::_on_rows_inserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid() || first > int(m_changed.size()))
        return _on_reset();
    _spoil_fill(-1, -1);
    _drop_read_ahead();
    const int count = last - first + 1;
    m_changed.insert(m_changed.begin() + first, size_t(count), 1);
    m_moves.push_back({true, first, count});
    // The lowest position touched; rows above it keep their numbers. An insert at 5 and then a
    // removal at 2 give 2.
    m_first_moved = m_first_moved < 0 ? first : qMin(m_first_moved, first);
}

void GridRowSync::_on_rows_removed(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid() || last >= int(m_changed.size()))
        return _on_reset();
    _spoil_fill(-1, -1);
    _drop_read_ahead();
    // Flags below the gap move up with their rows.
    m_changed.erase(m_changed.begin() + first, m_changed.begin() + last + 1);
    m_moves.push_back({false, first, last - first + 1});
    m_first_moved = m_first_moved < 0 ? first : qMin(m_first_moved, first);
}

void GridRowSync::_on_reset()
{
    // Moves logged earlier stay, but m_all keeps sync() from replaying them, and _clear() drops
    // them after the full read.
    m_all = true;
    m_changed.assign(size_t(m_model->rowCount()), 1);
    _spoil_fill(-1, -1);
    _drop_read_ahead();
}

// Moves must run in the order logged, since each position counts from the list the earlier ones
// left. Inserted entries are blank until sync() fills their flagged rows. On false the list may be
// partly changed, which the full read that follows makes good.
bool GridRowSync::_replay(QList<srtrow::srt_row> &list) const
{
    for (const Move &move : m_moves) {
        if (move.insert) {
            if (move.first > list.size())
                return false;
            list.insert(move.first, move.count, srtrow::srt_row{});
        } else {
            if (move.first + move.count > list.size())
                return false;
            list.remove(move.first, move.count);
        }
    }
    return true;
}

void GridRowSync::_clear(qsizetype synced_size)
{
    std::fill(m_changed.begin(), m_changed.end(), 0);
    m_moves.clear();
    m_first_moved = -1;
    m_synced_size = synced_size;
    m_all = false;
    _drop_read_ahead();  // taken, or read into the list since
}

GridRowSync::Result GridRowSync::sync(QList<srtrow::srt_row> &list, bool mirror, const Fill &fill)
{
    // Read before the fill is whole, the list holds part of it.
    if (m_fill == FillState::Clean)
        m_fill = FillState::Spoiled;
    const int rows = int(m_changed.size());
    Result result;
    result.moved = !m_moves.empty();
    // The order of the tests matters: m_all skips the replay, the old length is checked before the
    // replay alters it, and the new length after. With 10 synced rows and one removed, 10 matches
    // m_synced_size, the replay leaves 9, and 9 matches the table, so no full read is needed.
    result.full = m_all || (mirror && (list.size() != m_synced_size || !_replay(list))) || list.size() != rows;
    if (result.full) {
        // A list the page keeps itself holds, while a fill goes on, the rows still to come.
        if (mirror || m_fill == FillState::None || list.size() < rows)
            list.resize(rows);
        srtrow::srt_row *entries = list.data();
        for (int r = 0; r < rows; ++r) {
            if (mirror)
                entries[r] = srtrow::srt_row{};
            fill(entries[r], r);
            // Set after the callback, so a row number written by it does not last.
            entries[r].row = r;
        }
        _clear(rows);
        return result;
    }
    const auto next_changed = [this](size_t from) {
        return size_t(std::find(m_changed.begin() + qsizetype(from), m_changed.end(), 1) - m_changed.begin());
    };
    size_t r = next_changed(0);
    // With nothing flagged or moved, list.data() is not called and a shared list is not detached.
    if (r < m_changed.size() || m_first_moved >= 0) {
        srtrow::srt_row *entries = list.data();  // one detach at most
        for (; r < m_changed.size(); r = next_changed(r + 1)) {
            QString before = entries[r].text;
            if (mirror)
                entries[r] = srtrow::srt_row{};
            fill(entries[r], int(r));
            entries[r].row = int(r);
            // Left out after a move, when a row's earlier text may belong to another position.
            if (!result.moved && entries[r].text != before)
                result.texts.append({int(r), std::move(before)});
        }
        // Entries below a moved row take their new position.
        if (m_first_moved >= 0)
            for (int m = m_first_moved; m < rows; ++m)
                entries[m].row = m;
    }
    _clear(rows);
    return result;
}
