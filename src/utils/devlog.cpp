/*
 * Prints developer messages to stderr, flushed line by line, only while KELB_ENV is exactly "dev".
 */
#include "utils/devlog.h"

#include <QByteArray>

#include <cstdio>

bool is_dev_build()
{
    return qgetenv("KELB_ENV") == "dev";
}

void dev_log(const QString &line)
{
    if (!is_dev_build())
        return;
    const QByteArray text = line.toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}
