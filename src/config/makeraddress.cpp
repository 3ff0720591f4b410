#include "config/makeraddress.h"

QString makerServiceHost()
{
    return QStringLiteral("https://api.veskai.com");
}

QString makerWebSite()
{
    return QStringLiteral("https://www.veskai.com");
}

QString modelHubHost()
{
    return QStringLiteral("https://www.modelscope.cn");
}
