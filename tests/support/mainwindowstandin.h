#pragma once

#include "config/appglobal.h"

#include <QWidget>

namespace testsupport {

// A 900 x 600 window standing in for the main window (`appglobal.app_self`), which the
// program's dialogs and toasts are parented to, for as long as it lives.
class MainWindowStandIn final : public QWidget {
public:
    MainWindowStandIn()
    {
        resize(900, 600);
        appglobal.app_self = this;
        appglobal.showExiting = false;
    }
    ~MainWindowStandIn() override { appglobal.app_self = nullptr; }
    Q_DISABLE_COPY_MOVE(MainWindowStandIn)
};

}  // namespace testsupport
