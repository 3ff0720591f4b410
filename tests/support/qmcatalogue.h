#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The translated texts of a Qt message catalogue (.qm), in file order; empty when the file is
// missing or no catalogue.
QStringList qmTranslations(const QString &path);

}  // namespace testsupport
