#include "platform/datahome.h"

#include <QStandardPaths>

namespace platform {

QString appDataHome()
{
    const QString overridden = qEnvironmentVariable("VESKAI_APPDATA");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

}  // namespace platform
