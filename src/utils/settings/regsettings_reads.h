#pragma once

#include <QString>

#include <optional>

// Typed reads of the program's settings (RegWindowSettings) by a key of settingkeys::table,
// with the default the table gives for it, so no caller repeats a default. Protected keys are
// unprotected on the way; the kind a key is read as is the caller's choice.

// A stored whole number, or text that reads as one; anything else gives the key's default
// (0 for keys without one).
qint64 settingInt(const char *key);

// The stored text (a stored number as its decimal text); the key's default when nothing is
// stored ("" for keys without one). A stored empty text stays empty.
QString settingText(const char *key);

// The stored text, or nothing when the key holds nothing: for readers whose default is not a
// fixed value (a prompt of llmconfig, the server address).
std::optional<QString> storedText(const char *key);
