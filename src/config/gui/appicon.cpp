#include "config/gui/appicon.h"

#include <QString>

QIcon applicationIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/ico"));
    return icon;
}
