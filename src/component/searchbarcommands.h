#pragma once

#include <QString>

class TableSearchBar;
class TextSearchTable;

// What the editors' search slots do: the bar asks, the table searches or replaces, the bar shows
// the counter. One place, so the subtitle table and the transcription view cannot drift apart.
namespace searchbarcommands {

// Shows the bar with its input focused and selected, or hides it.
void toggle(TableSearchBar &bar);
void search(TableSearchBar &bar, TextSearchTable &table, const QString &kw, const QString &scope, bool case_sensitive);
void next(TableSearchBar &bar, TextSearchTable &table);
void prev(TableSearchBar &bar, TextSearchTable &table);
// Without a current match nothing is replaced and the counter keeps its text.
void replace_current(TableSearchBar &bar, TextSearchTable &table, const QString &target, const QString &replacement);
// Replaces every match in the bar's scope, clears the counter and tells how many were replaced.
void replace_all(TableSearchBar &bar, TextSearchTable &table, const QString &target, const QString &replacement);

}  // namespace searchbarcommands
