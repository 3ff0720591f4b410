#pragma once

#include "kit/tablewidget.h"

#include <QList>
#include <QVariantMap>

class ActionGroupWidget;
class QTableWidgetItem;

// The editable subtitle grid of the subtitle editors: start, end, source text, translation
// and an action cell per line, with a floating bar of row actions (listen, split, delete) and
// a literal search and replace. Every change of content is announced by upedit_bus, on which
// the owner saves; the grid itself keeps nothing but its cells.
class SubTableWidget final : public kit::TableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubTableWidget)
public:
    explicit SubTableWidget(QWidget *parent = nullptr, const QVariantMap &prams = {});

    void add_data(const QString &start, const QString &end, const QString &text, const QString &trans_text = {});

    ActionGroupWidget *hover_widget;

    // Search and replace (subtablewidget_search.cpp). The answers of the search and the
    // navigation: current index, number of matches, number of rows holding one.
    struct SearchResult {
        int current = -1;
        int total = 0;
        int rows = 0;
        bool operator==(const SearchResult &) const = default;
    };
    // One occurrence: its cell and where it starts in the cell's text.
    struct Match {
        int row = 0;
        int column = 0;
        qsizetype offset = 0;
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

    // Row actions and cell handling, connected by the constructor.
    void _on_item_changed(QTableWidgetItem *item);
    void _on_delete_clicked();
    void _on_cut_clicked();
    void _on_play_clicked();
    void _up_cut_data(const QVariantMap &slip_subtext = {});
    void _ensure_and_set_item(int row, int col, const QString &text);
    void _update_hover_widget_position();

signals:
    void upedit_bus();
    void btnplay_bus(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bar's row when it names one of the grid's rows, else -1.
    int _action_row() const;
    // Refits the rows an edit touched (never all: that costs half a second at 5,000 rows)
    // and keeps the bar centred on its row.
    void _fit_rows(const QList<int> &rows);
    void _collect_matches(const QString &kw, const QString &scope, bool case_sensitive);
};
