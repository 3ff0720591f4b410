#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QModelIndex;
class QTableWidget;

// What changed in a table since the row list beside it was last brought in step: the rows whose
// cells changed and the rows inserted or removed. An edit then reads its own row, not the grid.
class GridRowSync final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridRowSync)
public:
    // Lays the cells of `row` over its entry.
    using Fill = std::function<void(srtrow::srt_row &entry, int row)>;
    struct Result {
        // Every row was read.
        bool full = false;
        // Rows were inserted or removed.
        bool moved = false;
        // Without `full` or `moved`: the rows whose text changed, in order, with their text before.
        QList<std::pair<int, QString>> texts;
    };

    // The table's tracker, made on first use as a child of the table; the first sync reads every
    // row. A table whose own itemChanged handler saves makes it before connecting that handler.
    static GridRowSync &of(QTableWidget &table);

    explicit GridRowSync(QTableWidget &table);

    // Brings `list` in step with the table. With `mirror` the list is the table's alone: its
    // inserts and removals are repeated on the list and a refreshed entry starts empty. Without,
    // the page moves its entries itself and an entry keeps what the table does not show. Every
    // row is read when in doubt: after a reset, or when the list's length does not fit.
    Result sync(QList<srtrow::srt_row> &list, bool mirror, const Fill &fill);
    // The next sync reads every row. With `read_ahead_columns`, the texts of that many first
    // columns of every row are read meanwhile, in pieces between events, and that sync takes from
    // text() what no change touched since instead of reading the cell then.
    void invalidate(int read_ahead_columns = 0);
    // Nothing since the last sync, or since a fill that ended in step, has the next one read every
    // row (a list whose length does not fit still does).
    bool in_step() const { return !m_all; }
    // Cell (row, column)'s text: as read ahead while nothing has changed it since, else the cell's.
    QString text(int row, int column) const;
    // A read ahead is still in pieces (benchmarks and tests wait for its end).
    bool reading_ahead() const { return m_ahead_next < qsizetype(m_ahead_read.size()); }
    // The rows a read ahead reads in each piece.
    static constexpr int read_ahead_rows = 4000;

    // A fill of the table from the list beside it: begin_fill, then each piece of rows run through
    // fill_piece, then end_fill once the page holds in its list the rows the fill showed. The rows
    // a fill puts into an empty table are then in step and the next sync reads only what changed
    // after. Anything else that changes the table or reads it into the list between begin and end
    // leaves the next sync reading every row, as does a fill that never ends.
    void begin_fill();
    void fill_piece(const std::function<void()> &add);
    // The cell an edit made during the fill changed (after end_fill said the fill was not in step),
    // whose edit was read into the list before the fill was whole; else none.
    struct Cell {
        int row = -1;
        int column = -1;
    };
    Cell end_fill();

private:
    struct Move {
        bool insert;
        int first;
        int count;
    };

    void _on_data_changed(const QModelIndex &top_left, const QModelIndex &bottom_right, const QList<int> &roles);
    void _on_rows_inserted(const QModelIndex &parent, int first, int last);
    void _on_rows_removed(const QModelIndex &parent, int first, int last);
    void _on_reset();
    bool _replay(QList<srtrow::srt_row> &list) const;
    void _clear(qsizetype synced_size);

    void _mark(int row, int column);
    void _read_ahead_piece(quint64 generation);
    void _drop_read_ahead();
    // A change of the table from outside a fill piece.
    void _spoil_fill(int row, int column);

    enum class FillState { None, Clean, Spoiled };

    QTableWidget *m_table;
    QAbstractItemModel *m_model;
    // One flag per table row: its cells changed since the last sync.
    std::vector<char> m_changed;
    std::vector<Move> m_moves;
    int m_first_moved = -1;
    qsizetype m_synced_size = 0;
    bool m_all = true;
    FillState m_fill = FillState::None;
    bool m_in_piece = false;
    Cell m_edited_in_fill;
    // The read ahead: `m_ahead_columns` texts per row, row by row; a row's are taken while its flag
    // holds (read, and unchanged since). A piece of an earlier generation finds it dropped.
    int m_ahead_columns = 0;
    std::vector<QString> m_ahead;
    std::vector<char> m_ahead_read;
    qsizetype m_ahead_next = 0;
    quint64 m_ahead_generation = 0;
};
