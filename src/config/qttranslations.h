#pragma once

#include <QString>

class QCoreApplication;

// Qt's own texts (file dialogs, standard buttons, context menus) in Chinese, like the rest of
// the program, from the translations the system's Qt ships.
namespace qttranslations {

// The folder Qt's own translation files are installed in.
QString folder();
// The Chinese translation file in that folder.
QString file();

// Installs Qt's Chinese translations into `app` for its life; false when file() cannot be
// loaded, and Qt's texts then stay in English.
bool install(QCoreApplication &app);

}  // namespace qttranslations
