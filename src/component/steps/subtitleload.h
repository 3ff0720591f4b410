#pragma once

#include "formats/subtitlefiles.h"
#include "platform/seam.h"

#include <QString>

#include <functional>

class EmptyView;
class QObject;
class QWidget;

// What every editor that reads a subtitle file into its grid does around the read: a missing file
// is told and refused before, the empty view shows the loading state meanwhile, and the grid's card
// takes its place with the count told once the rows are in, or the empty view says why not.
namespace subtitleload {

// False (with the message shown) when `filepath` names no file; else the loading state is shown.
bool begin(const QString &filepath, EmptyView &empty);
// The `count` rows are in the grid: the count (and what the read left out or replaced) is told
// and the card replaces the empty view.
void shown(int count, EmptyView &empty, QWidget &grid_card, qsizetype dropped = 0, qsizetype first_dropped = 0,
           qsizetype replaced = 0);
// The file could not be read: the loading state ends and the empty view says `why` in its place
// (the page's notice has said it too).
void failed(const QString &why, EmptyView &empty);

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
// The read of `context` under way, if any, is left to end on its thread; its result is dropped.
// For an editor that is cleared, or takes its rows from elsewhere, while a read is in flight.
void drop_read(QObject &context);
// Whether a read of `context` is under way (tests wait for its end).
bool reading(const QObject &context);

}  // namespace subtitleload
