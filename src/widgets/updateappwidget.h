#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

class ContactusUI;

// The application update offer, reduced for now to showing it: the start-up data's appUpdate
// record on the content form, closable unless `isclose` is set. The installer download is not
// built yet: the action button ends the offer as the confirm button did.
class UpdateAppWidget final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppWidget)
public:
    explicit UpdateAppWidget(QWidget *parent = nullptr, const QVariantMap &appUpdate = {});

    ContactusUI *ui_widget;

private:
    void _close();
};
