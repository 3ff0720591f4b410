#pragma once

// A dubbing page's panel controls, found by their object names as the user's tests reach them.
#include <QObject>
#include <QString>

template <class T>
T *dubpart(const QObject &page, const char *name)
{
    return page.findChild<T *>(QString::fromLatin1(name));
}
