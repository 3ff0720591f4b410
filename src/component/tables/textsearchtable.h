#pragma once

#include "kit/tablewidget.h"

#include <QList>

#include <vector>

class QModelIndex;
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

    ~TextSearchTable() override;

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
    // After a fill: every row is made as tall as its text at the current column widths before it
    // is seen. Rows are sized as they come into view, so the cost follows the screen, not the grid.
    // Later the table keeps this itself: the rows whose text changes, and every row when a text
    // column's width changes (a grid filled before it was shown is sized once it has its width).
    void fit_all_rows();
    // The height `row` needs to show all of its source and translation text, at least the
    // default row height.
    int text_row_height(int row) const;
    // Whether `row` has been sized to its text since its text or the column widths last changed.
    bool row_fitted(int row) const;
    // The cell's whole text when the cell shows only part of it, else empty.
    QString cut_cell_text(const QModelIndex &index) const;

signals:
    void upedit_bus();

protected:
    // "原文" searches `source_column`, "译文" `translation_column`, anything else both.
    TextSearchTable(QWidget *parent, int source_column, int translation_column);

    // Refits the rows an edit touched (never all: each height set costs in proportion to the grid).
    virtual void _fit_rows(const QList<int> &rows);

    // A cell whose text is cut (a row made shorter by hand, a narrow column) shows the whole text
    // as its tool tip.
    bool viewportEvent(QEvent *event) override;
    // The row scrolled to is sized first, so that it ends where it was asked to.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void showEvent(QShowEvent *event) override;

private:
    // The delegate's size hint of `index` at `cell_width`, wrapped where painting wraps.
    QSize _text_size(const QModelIndex &index, int cell_width, int cell_height) const;
    void _mark_unfitted(int first, int last);
    void _mark_all_unfitted();
    void _on_rows_moved(int first, int count);
    void _queue_visible_fit();
    void _fit_visible_rows();

    QList<int> _search_columns(const QString &scope) const;
    void _collect_matches(const QString &kw, const QString &scope, bool case_sensitive);

    const int m_source_column;
    const int m_translation_column;
    // Per row: sized to its text at the current widths. The rows in view are sized on the next
    // turn of the event loop, or at once on a scroll.
    std::vector<char> m_fitted;
    bool m_fit_posted = false;
    bool m_fitting = false;
};
