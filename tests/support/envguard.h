#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace testsupport {

// Environment variables set for a scope, unset again when it ends.
struct EnvGuard {
    QList<QByteArray> names;
    void set(const QByteArray &name, const QByteArray &value)
    {
        qputenv(name.constData(), value);
        names << name;
    }
    ~EnvGuard()
    {
        for (const QByteArray &n : names)
            qunsetenv(n.constData());
    }
};

}  // namespace testsupport
