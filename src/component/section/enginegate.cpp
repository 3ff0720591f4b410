#include "component/section/enginegate.h"

#include "config/appglobal.h"
#include "utils/messages/dialogrunner.h"
#include "utils/records/flowdata.h"
#include "widgets/modeldownwidget.h"

#include <QPointer>

bool engine_ready_for(records::RecordRef flow)
{
    if (!records::flowdata::needs_engine(flow) || appglobal.serviceisdown)
        return true;
    // The dialog may delete itself on close; the pointer tells whether it is still there.
    const QPointer<modeldownWidget> dialog = new modeldownWidget();
    dialogRunner().exec(*dialog);
    if (dialog)
        dialog->deleteLater();
    // The installation sets the flag before the dialog's run returns.
    return appglobal.serviceisdown;
}
