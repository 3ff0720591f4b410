/*
 * Keeps a list of rows and the column of cards built from it in two separate steps. _load_data
 * fills and sorts datalist through the subclass's _reload_shuyuku, and _load_view turns the rows
 * into widgets through make_card. The list and the empty panel are swapped so that one shows while
 * the other is hidden.
 */
#include "views/settings/view/cardlistpage.h"

#include "component/section/homeliststyle.h"
#include "kit/theme.h"
#include "utils/records/listrow.h"

#include <QLayoutItem>
#include <algorithm>

CardListPage::CardListPage(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    setObjectName(objectName);
    // The same transparent, borderless list as the section home pages.
    const QString listSheet = homeliststyle::draftList();
    kit::setCustomStyleSheet(SmoothScrollArea, listSheet, listSheet);
    SmoothScrollArea->hide();
    scroll_CaptionLabel->setText(QStringLiteral("正在加载··"));
    widget_empty->show();
}

void CardListPage::_load_data()
{
    _reload_shuyuku();
    if (datalist.isEmpty()) {
        SmoothScrollArea->hide();
        widget_empty->show();
        return;
    }
    using namespace records::listrow;
    // Pairs compare the pin first and the time second, descending: (1, 100) comes before (0, 900).
    // Rows equal in both keep the order they were read in.
    std::stable_sort(datalist.begin(), datalist.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return std::pair(totop(a), add_time(a)) > std::pair(totop(b), add_time(b));
    });
}

void CardListPage::_on_init_loadview()
{
    if (_is_init_load)
        return;
    // Set before building, so a further call returns above and the cards are not built twice.
    _is_init_load = true;
    _load_view();
}

void CardListPage::clear_list()
{
    while (QLayoutItem *item = verticalLayout_list->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // The layout item belongs to the caller after takeAt; deleting it does not delete its
        // widget.
        delete item;
    }
}

void CardListPage::_load_view()
{
    if (datalist.isEmpty()) {
        scroll_CaptionLabel->setText(empty_text());
        return;
    }
    scrollAreaWidgetContents->setUpdatesEnabled(false);
    clear_list();
    int cards = 0;
    for (const QVariantMap &row : std::as_const(datalist)) {
        if (QWidget *card = make_card(row)) {
            verticalLayout_list->addWidget(card);
            ++cards;
        }
    }
    verticalLayout_list->addStretch(1);
    scroll_CaptionLabel->setText(empty_text());
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    scrollAreaWidgetContents->update();
    // Counts cards and not rows: if make_card refused every row, the empty panel shows.
    SmoothScrollArea->setVisible(cards > 0);
    widget_empty->setVisible(cards == 0);
}

void CardListPage::_ensure_bottom_stretch()
{
    // Strips trailing items without a widget, so repeated removals cannot pile up stretches.
    while (verticalLayout_list->count() > 0) {
        QLayoutItem *last = verticalLayout_list->itemAt(verticalLayout_list->count() - 1);
        if (last->widget())
            break;
        delete verticalLayout_list->takeAt(verticalLayout_list->count() - 1);
    }
    verticalLayout_list->addStretch(1);
}

void CardListPage::remove_card(const QString &objname)
{
    if (!objname.isEmpty()) {
        for (int i = 0; i < verticalLayout_list->count(); ++i) {
            QWidget *widget = verticalLayout_list->itemAt(i)->widget();
            if (widget && widget->objectName() == objname) {
                delete verticalLayout_list->takeAt(i);
                // Hidden at once, because deleteLater leaves the widget alive until the event loop
                // runs.
                widget->hide();
                widget->deleteLater();
                break;
            }
        }
    }
    bool anyCard = false;
    for (int i = 0; i < verticalLayout_list->count() && !anyCard; ++i)
        anyCard = verticalLayout_list->itemAt(i)->widget() != nullptr;
    if (anyCard) {
        _ensure_bottom_stretch();
        return;
    }
    clear_list();
    SmoothScrollArea->hide();
    widget_empty->show();
}
