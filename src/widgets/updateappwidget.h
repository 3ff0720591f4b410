#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

class ContactusUI;

// The application update offer: the start-up data's appUpdate record on the content form in
// the kit's mask dialog, without the kit's own buttons. The content runs the update; the dialog
// closes on the content's close button only, never on Escape. The owner runs it with exec().
class UpdateAppWidget final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppWidget)
public:
    explicit UpdateAppWidget(QWidget *parent = nullptr, const QVariantMap &appUpdate = {});

    ContactusUI *ui_widget;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _close();
};
