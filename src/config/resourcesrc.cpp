#include "config/resourcesrc.h"

#include <QtGlobal>

void registerResources()
{
    Q_INIT_RESOURCE(appicons);
}

void unregisterResources()
{
    Q_CLEANUP_RESOURCE(appicons);
}
