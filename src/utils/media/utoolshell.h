#pragma once

#include <QString>

namespace utool {

// Opens the address in the default browser; without one, the maker's web site (setting "website").
// False when no opener took it.
bool openUrl(const QString &url = QString());

// Shows the file selected in the desktop's file manager; nothing happens for a missing file.
void reveal_in_explorer(const QString &path);

}  // namespace utool
