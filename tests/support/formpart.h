#pragma once

// A control or layout of an editor's form, found by its object name as the form names it.
#include <QAnyStringView>
#include <QObject>
#include <QWidget>

namespace testsupport {

template <class T = QWidget>
T *formPart(const QObject &editor, QAnyStringView name)
{
    return editor.findChild<T *>(name.toString());
}

}  // namespace testsupport
