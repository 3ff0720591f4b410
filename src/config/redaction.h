#pragma once

#include <QString>

// The text without the log-in token and the language-model key (appglobal.token,
// appglobal.deepseekapi), for whatever of it is written, sent or shown.
QString redact_secrets(const QString &value);
