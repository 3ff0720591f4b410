#include "config/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qttranslations {

namespace {

// The program speaks Chinese whatever the system's language, so the file is named, not looked up
// by the system's locale.
const QString kFile = QStringLiteral("qtbase_zh_CN");

}  // namespace

QString folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString file()
{
    return folder() + QLatin1Char('/') + kFile + QStringLiteral(".qm");
}

bool install(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(kFile, folder()) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace qttranslations
