#include "config/devbuild.h"

#include <QByteArray>

bool is_dev_build()
{
    return qgetenv("KELB_ENV") == "dev";
}
