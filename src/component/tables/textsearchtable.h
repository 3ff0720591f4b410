#pragma once

#include "kit/tablewidget.h"

#include <QList>

class QTableWidgetItem;

// A kit table of text rows with the literal search and replace over its source and translation columns,
// shared by the subtitle grid and the dub segment table. The search context is the table's:
// only a search rebuilds it, so edits made after one leave its hits where they were.
class TextSearchTable : public kit::TableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextSearchTable)
public:
    // The answers of the search and the navigation: current index, number of matches, number
    // of rows holding one.
    struct SearchResult {
        int current = -1;
        int total = 0;
        int rows = 0;
        bool operator==(const SearchResult &) const = default;
    };
    // One occurrence, by its cell: a cell holding the keyword twice is there twice.
    struct Match {
        int row = 0;
        int column = 0;
    };
    QList<Match> _matches;
    int _match_index = -1;
    int _matched_rows_count = 0;

    void init_search_context();
    SearchResult perform_search(const QString &kw, const QString &scope, bool case_sensitive);
    SearchResult goto_next_match();
    SearchResult goto_prev_match();
    void _locate_current_match();
    SearchResult replace_current_match(const QString &target, const QString &replacement, const QString &scope,
                                       bool case_sensitive);
    int replace_all_matches(const QString &target, const QString &replacement, const QString &scope,
                            bool case_sensitive);

    // The cell's text without surrounding white space; empty for a cell without an item.
    QString _trimmed_text(int row, int col) const;
    // Gives the cell an item (default flags) when it has none, then sets its text.
    void _ensure_and_set_item(int row, int col, const QString &text);
    // After a fill: the rows whose source or translation holds a line break are made tall enough
    // for every line.
    void fit_rows_with_line_breaks();

signals:
    void upedit_bus();

protected:
    // "原文" searches `source_column`, "译文" `translation_column`, anything else both.
    TextSearchTable(QWidget *parent, int source_column, int translation_column);

    // Refits the rows an edit touched (never all: that costs half a second at 5,000 rows).
    virtual void _fit_rows(const QList<int> &rows);

private:
    QList<int> _search_columns(const QString &scope) const;
    void _collect_matches(const QString &kw, const QString &scope, bool case_sensitive);

    const int m_source_column;
    const int m_translation_column;
};
