#pragma once

#include "component/tables/rowactionbar.h"

#include <QVariantMap>

// The dub segment table's row bar: dub the row again, split it, delete it. In its own
// namespace because the subtitle grid's bar bears the same name.
namespace dubtable {

class ActionGroupWidget final : public RowActionBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionGroupWidget)
public:
    // `prams` is accepted for the owners' sake and not read.
    explicit ActionGroupWidget(QWidget *parent = nullptr, const QVariantMap &prams = {});

    kit::TransparentToolButton *btn_rest;
    kit::TransparentToolButton *btn_cut;
    kit::TransparentToolButton *btn_delete;
};

}  // namespace dubtable
