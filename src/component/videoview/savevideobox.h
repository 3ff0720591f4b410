#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

namespace savevideo {
class uiWidget;
}

// The modal export dialog over the main window. It deletes itself when closed, so it is made
// with new and run with exec(): (new SaveVideoBox(appglobal.app_self, videoinfo))->exec().
class SaveVideoBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveVideoBox)
public:
    SaveVideoBox(QWidget *parent, const QVariantMap &videoinfo);

    savevideo::uiWidget *ui_widget;
    void _close();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
