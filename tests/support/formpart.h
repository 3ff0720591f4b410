#pragma once

// A control or layout of an editor's form, found by its object name as the form names it.
#include <QObject>
#include <QString>

namespace testsupport {

template <class T>
T *formPart(const QObject &editor, const char *name)
{
    return editor.findChild<T *>(QString::fromLatin1(name));
}

}  // namespace testsupport
