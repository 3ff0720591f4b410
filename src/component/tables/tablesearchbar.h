#pragma once

#include "kit/cardwidget.h"

class QHBoxLayout;

namespace kit {
class CaptionLabel;
class CheckBox;
class ComboBox;
class LineEdit;
class PushButton;
class SearchLineEdit;
class ToolButton;
class TransparentToolButton;
}  // namespace kit

// The one-line search and replace bar above a subtitle grid. It keeps no search state: it
// reports what the user asks for, and its owner runs the search on its grid and hands the
// counter back through update_count.
class TableSearchBar final : public kit::CardWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableSearchBar)
public:
    explicit TableSearchBar(QWidget *parent = nullptr);

    // current_idx is 0-based; no matches shows "0/0 处" whatever the index.
    void update_count(int current_idx, int total_matches);
    // Resets the fields for another record and hides the bar. The resets go through the
    // widgets' own change signals, so the owner's search runs for each real change.
    void _clear_view();

    QHBoxLayout *hBoxLayout;
    kit::SearchLineEdit *search_input;
    kit::LineEdit *replace_input;
    kit::ComboBox *scope_combo;
    kit::CheckBox *case_check;
    kit::CaptionLabel *lbl_count;
    kit::ToolButton *btn_prev;
    kit::ToolButton *btn_next;
    kit::PushButton *btn_replace;
    kit::PushButton *btn_replace_all;
    kit::TransparentToolButton *btn_close;

signals:
    void search_triggered(const QString &keyword, const QString &scope, bool case_sensitive);
    void goto_prev_signal();
    void goto_next_signal();
    void replace_current_signal(const QString &target, const QString &replacement);
    void replace_all_signal(const QString &target, const QString &replacement);

private:
    void _emit_search();
    void _emit_replace(bool all);
};
