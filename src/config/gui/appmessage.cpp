#include "config/gui/appmessage.h"

#include "platform/gui/nativemessagebox.h"

void app_showmessage(const QString &msg, const QString &title)
{
    platform::showNativeMessage(msg, title);
}
