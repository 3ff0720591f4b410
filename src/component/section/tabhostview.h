#pragma once

#include <QWidget>

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
namespace kit {
class HorizontalSeparator;
class Pivot;
class PushButton;
}  // namespace kit

// A section page of tabs: a tab bar with a header button at its right end, a one-pixel line, and
// the pages in a stack below. Pages that implement TabHostPage drive the header button and defer
// their first load. A host may instead keep a fixed header button of its own, which the pages
// neither relabel nor hide and whose clicks the owner connects.
//
// Built in two steps: add_tab() for each page, then finish_tabs().
class TabHostView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabHostView)
public:
    // `fixedButton` (owned by the host once given) replaces the page-driven header button.
    TabHostView(const QString &objectName, QWidget *parent, kit::PushButton *fixedButton = nullptr);

    QVBoxLayout *main_layout;
    kit::Pivot *pivot;
    kit::PushButton *action_button;
    QHBoxLayout *top_row_layout;
    kit::HorizontalSeparator *separator;
    QVBoxLayout *header_layout;
    QWidget *container_widget;
    QStackedLayout *stacked_layout;

    // Shows page `index` and applies the page's protocol: schedules its deferred first load and
    // sets the header button from its rightBotton.
    void on_tab_clicked(int index);
    // Hands the header button's click to the current page.
    void on_action_button_clicked();

protected:
    // Appends a page (made with the host as parent) under the tab `text`.
    void add_tab(const QString &routeKey, const QString &text, QWidget *page);
    // Selects `routeKey` in the tab bar, shows tab 0 and lays out the header and the stack.
    void finish_tabs(const QString &routeKey);

private:
    bool m_fixedButton;
};
