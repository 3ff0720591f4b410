#include "config/appmessage.h"

#include "platform/nativemessagebox.h"

void app_showmessage(const QString &msg, const QString &title)
{
    platform::showNativeMessage(msg, title);
}
