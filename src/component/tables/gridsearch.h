#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TableSearchBar;
class TextSearchTable;

// The search and replace of every editor's grid: the bar asks, the table searches or replaces, the
// bar shows the counter. Made once the editor has both, as a child of the bar, and wired to it.
class GridSearch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridSearch)
public:
    // `has_rows`, when given, refuses a replace while the editor's list is empty.
    GridSearch(TableSearchBar &bar, TextSearchTable &table, std::function<bool()> has_rows = {});

    // Shows the bar with its input focused and selected, or hides it.
    void toggle();
    void search(const QString &kw, const QString &scope, bool case_sensitive);
    void next();
    void prev();
    // Without a current match nothing is replaced and the counter keeps its text.
    void replace_current(const QString &target, const QString &replacement);
    // Replaces every match in the bar's scope, clears the counter and tells how many were replaced.
    void replace_all(const QString &target, const QString &replacement);

private:
    bool _refused() const;

    TableSearchBar &m_bar;
    TextSearchTable &m_table;
    std::function<bool()> m_has_rows;
};
