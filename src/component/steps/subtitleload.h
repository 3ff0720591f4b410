#pragma once

#include "platform/seam.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QString>

#include <functional>

class EmptyView;
class QObject;
class SubtitleSaveStep;
class QTableWidget;
class QWidget;

// What every editor that reads a subtitle file into its grid does around the read: a missing file
// is told and refused before, the empty view shows the loading state meanwhile, and the grid's card
// takes its place with the count told once the rows are in, or the empty view says why not.
namespace subtitleload {

// False (with the message shown) when `filepath` names no file; else the loading state is shown.
bool begin(const QString &filepath, EmptyView &empty);
// The `count` rows are in the grid: the count (and what the read left out, replaced or told) is
// told and the card replaces the empty view.
void shown(int count, EmptyView &empty, QWidget &grid_card, const srtfile::ReadNotes &notes = {});
// The file could not be read: the loading state ends and the empty view says `why` in its place
// (the page's notice has said it too).
void failed(const QString &why, EmptyView &empty);

// A subtitle file the user chose to take the place of the draft's copy: true when it reads with
// `options`; else the reason is shown (a notice, or a toast for a format that is not read) and the
// copy, the grid and its state stay as they were.
bool chosen_file_reads(const QString &chosen, const subtitlefiles::LoadOptions &options);

// Called on the worker as a read starts; tests hold a read open with it to see where it runs and
// what the page does meanwhile (put in force with ScopedSeam<subtitleload::ReadHooks>).
struct ReadHooks {
    virtual ~ReadHooks() = default;
    virtual void starting() {}
};

// Runs `read` (a file read and parse, which may take long for a film's subtitles) on a worker
// thread and hands its result to `done` on `context`'s thread while `context` lives. A later read
// of the same context supersedes an earlier one, whose result is dropped.
void read_in_background(QObject &context, std::function<subtitlefiles::LoadResult()> read,
                        std::function<void(const subtitlefiles::LoadResult &)> done);
// Puts rows [0, count) into `grid` through `add(first, end)` in pieces of a few thousand, the first
// at once and each next one from the event loop, so that no file the reader takes holds the window
// for long; then calls `done`. A fill of one piece ends before this returns. A longer one counts as
// `page`'s read (reading() holds) and keeps `page` disabled until it ends; a later read,
// drop_read, or rows taken out of `grid` (a clear) stop it where it is.
void fill_in_pieces(QWidget &page, QTableWidget &grid, qsizetype count,
                    std::function<void(qsizetype first, qsizetype end)> add, std::function<void()> done);
// The same for a fill of `rows`, which the page keeps as its list once they are in: `done(own)`
// hands it a list of them whose data nothing else shares, so that its first edit copies no row,
// and `step` gets lists to lay its first copies over (see SubtitleSaveStep::keep_spares). For a
// fill of more than one piece they are made on the thread pool while the pieces go in; a shorter
// list is handed over as it is, its copies being short.
void fill_rows_in_pieces(QWidget &page, QTableWidget &grid, const QList<srtrow::srt_row> &rows, SubtitleSaveStep *step,
                         std::function<void(qsizetype first, qsizetype end)> add,
                         std::function<void(QList<srtrow::srt_row> own)> done);
// For a page whose list keeps more than its grid shows, its sync laying the cells read over each
// entry: `lay` makes of an entry what that sync makes of it from the cells the fill shows (it may
// run on the thread pool: it touches no widget). The rows of `list` go into `grid` through `add` as
// above; once they are in, `list`, unless it changed meanwhile, becomes a copy of them laid so, whose
// data nothing else shares, and the grid's tracker stays in step with it: the first edit reads its
// own row alone. Otherwise (the list or the grid changed while the fill went on) the next sync reads
// every row, the first `read_ahead_columns` columns read ahead meanwhile. Then `done`.
void fill_shown_rows_in_pieces(QWidget &page, QTableWidget &grid, QList<srtrow::srt_row> &list, SubtitleSaveStep *step,
                               std::function<void(srtrow::srt_row &entry)> lay,
                               std::function<void(qsizetype first, qsizetype end)> add, std::function<void()> done,
                               int read_ahead_columns);
// The rows a fill puts in at once, and in each later piece.
inline constexpr qsizetype fill_piece_rows = 8000;
// The read of `context` under way, if any, is left to end on its thread; its result is dropped.
// For an editor that is cleared, or takes its rows from elsewhere, while a read is in flight.
void drop_read(QObject &context);
// Whether a read of `context` is under way (tests wait for its end).
bool reading(const QObject &context);

}  // namespace subtitleload
