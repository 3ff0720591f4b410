#pragma once

#include <QString>

#include <optional>
#include <source_location>
#include <utility>

namespace utool {

// UTF-8, Base64, then URL-quoted keeping letters, digits and "_.-~/" (so "+" and "=" are escaped).
QString encode_log_text(const QString &value);

// Hides the log-in token and the language-model key (appglobal.token, appglobal.deepseekapi and the
// key stored at the time of the call) in a text before it is written or sent.
QString redact_secrets(const QString &value);

// Writes the error text as "<id>.log" in the logs folder of the data folder, reports it and returns
// (id, encoded text); nothing when the file cannot be written (no report is sent then).
std::optional<std::pair<QString, QString>> write_log(const QString &value);

// The report text of an unexpected failure, with the place where it was caught.
QString error_report(const QString &message, std::source_location where = std::source_location::current());

// POSTs one error report to appglobal.host + "/api/rudurid/uplog"; failures are swallowed.
// Blocks at most 5 seconds per connect or read step.
void up_error_log(const QString &value, const QString &errorId = QStringLiteral("vesk"));

}  // namespace utool
