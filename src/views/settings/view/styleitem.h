#pragma once

#include "kit/cardwidget.h"
#include "ui_expstyle_ui.h"

#include <QVariantMap>

// One subtitle style preset of the preset tab, shown read-only: title, save time, font, the
// three colours, font size and margin; its one action is the deletion, after a confirmation.
class StyleItem final : public kit::CardWidget, public Ui_StyleItemForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyleItem)
public:
    explicit StyleItem(QWidget *parent = nullptr);

    QVariantMap item;
    QString title;

    // Fills the card from a preset row; false, with the card unchanged, when the row's content
    // is not a style record with the six keys the card shows.
    bool add_data(const QVariantMap &row);
    void on_delete();

signals:
    void delete_bus(int id, const QString &objname);
};
