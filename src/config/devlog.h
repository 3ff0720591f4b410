#pragma once

#include <QString>

// Diagnostics for the developer build only (KELB_ENV=dev); the packaged program prints nothing.
void dev_log(const QString &line);
