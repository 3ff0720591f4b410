#pragma once

#include <QString>

// The window style sheet's rules for the title-bar buttons, light or dark.
QString titleBarStyleSheet(bool dark);
