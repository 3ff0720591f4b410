#include "config/devlog.h"

#include "config/devbuild.h"

#include <QByteArray>

#include <cstdio>

void dev_log(const QString &line)
{
    if (!is_dev_build())
        return;
    const QByteArray text = line.toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}
