#pragma once

#include "component/tables/rowactionbar.h"

#include <QVariantMap>

// The subtitle grid's row bar: listen (only where the owner asks for it with `showplay`),
// split and delete.
class ActionGroupWidget final : public RowActionBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionGroupWidget)
public:
    explicit ActionGroupWidget(QWidget *parent = nullptr, const QVariantMap &prams = {});

    kit::TransparentToolButton *btn_play;
    kit::TransparentToolButton *btn_cut;
    kit::TransparentToolButton *btn_delete;
};
