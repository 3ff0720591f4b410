#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts a program that outlives this one, without a console and with no standard streams.
bool startDetachedQuietly(const QString &program, const QStringList &arguments, const QString &workingFolder);

}  // namespace platform
