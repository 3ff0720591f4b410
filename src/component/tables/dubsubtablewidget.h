#pragma once

#include "component/tables/dubtablewidget.h"

// The dubbing editor's segment table: the dub segment table as it is, under the editor's own
// class name so the dubbing pages can tell it from the video workbench's.
class DubSubTableWidget final : public DubTableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubSubTableWidget)
public:
    explicit DubSubTableWidget(QWidget *parent = nullptr, const QVariantMap &prams = {})
        : DubTableWidget(parent, prams)
    {
    }
};
