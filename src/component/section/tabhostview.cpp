/*
 * Builds the tab bar, header button and page stack, and on each tab click applies what the page
 * offers through TabHostPage. A page is looked up by its stack index, while its optional abilities
 * are found by a cast at the time of use. With a fixed button the host skips all header button
 * handling and only switches pages and schedules first loads.
 */
#include "component/section/tabhostview.h"

#include "component/section/tabhostpage.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kInitLoadDelayMs = 300;

// A cast across to an unrelated base, which needs run-time type information. It gives null for a
// page that does not implement TabHostPage and for a null pointer, so callers test the result.
TabHostPage *protocolOf(QWidget *page) { return dynamic_cast<TabHostPage *>(page); }

}  // namespace

TabHostView::TabHostView(const QString &objectName, QWidget *parent, kit::PushButton *fixedButton)
    : QWidget(parent), m_fixedButton(fixedButton != nullptr)
{
    setObjectName(objectName);
    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(6);

    pivot = new kit::Pivot(this);

    action_button = fixedButton ? fixedButton : new kit::PushButton(this);
    // Reparenting makes the host own a button that was handed in.
    action_button->setParent(this);
    // A button driven by the pages starts hidden and appears only when the current page asks for
    // it.
    if (!m_fixedButton) {
        connect(action_button, &QPushButton::clicked, this, &TabHostView::on_action_button_clicked);
        action_button->hide();
    }

    top_row_layout = new QHBoxLayout;
    top_row_layout->setContentsMargins(0, 9, 18, 0);
    top_row_layout->addWidget(pivot);
    top_row_layout->addStretch(1);
    top_row_layout->addWidget(action_button);

    separator = new kit::HorizontalSeparator(this);
    separator->setMinimumHeight(1);
    separator->setMaximumHeight(1);

    header_layout = new QVBoxLayout;
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(6);
    header_layout->addLayout(top_row_layout);
    header_layout->addWidget(separator);

    container_widget = new QWidget(this);
    stacked_layout = new QStackedLayout(container_widget);
}

void TabHostView::add_tab(const QString &routeKey, const QString &text, QWidget *page)
{
    // The count before the page is added is its index, so the third tab gets 2. The click handler
    // keeps that number, so pages must not be removed from the stack or reordered later.
    const int index = stacked_layout->count();
    pivot->addItem(routeKey, text, [this, index] { on_tab_clicked(index); });
    stacked_layout->addWidget(page);
}

void TabHostView::finish_tabs(const QString &routeKey)
{
    pivot->setCurrentItem(routeKey);
    pivot->setItemFontSize(14);
    // routeKey marks the tab bar, while page 0 is what gets shown, so the two agree when routeKey
    // belongs to the first tab added. This call also sets the header button and starts the first
    // page's deferred load.
    on_tab_clicked(0);
    main_layout->addLayout(header_layout);
    main_layout->addWidget(container_widget);
}

void TabHostView::on_tab_clicked(int index)
{
    stacked_layout->setCurrentIndex(index);
    QWidget *const current = stacked_layout->currentWidget();
    TabHostPage *const page = protocolOf(current);

    // The flag is read now but the load runs later, so two clicks within 300 ms can both schedule
    // it. The page is the timer's context object, so the call is dropped if the page is destroyed
    // first.
    if (page && page->offers_init_loadview() && !page->init_load_done().value_or(false)) {
        // The page that was clicked loads, whichever tab is current when the timer fires.
        QTimer::singleShot(kInitLoadDelayMs, current, [current] {
            if (TabHostPage *p = protocolOf(current))
                p->_on_init_loadview();
        });
    }

    if (m_fixedButton)
        return;
    const std::optional<TabHeaderButton> button = page ? page->rightBotton() : std::nullopt;
    // Text and icon are set before the button is shown, so it does not appear with the previous
    // page's look.
    if (button && button->show) {
        action_button->setText(button->text);
        action_button->setIcon(button->icon);
        action_button->show();
    } else {
        action_button->hide();
    }
}

void TabHostView::on_action_button_clicked()
{
    // The page is looked up at the click, so the action goes to whichever page is current then.
    if (TabHostPage *page = protocolOf(stacked_layout->currentWidget()))
        page->on_header_button_clicked();
}
