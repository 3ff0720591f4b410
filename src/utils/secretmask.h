#pragma once

#include <QString>

// Hides a secret (a key, a token) in a text before the text is cut, shown, logged or sent: the
// whole secret wherever it stands, and any longer piece of it standing as a word of its own (a
// service that echoes the key cut short). A short secret is hidden only where it is a whole word,
// so ordinary words keep their letters.
QString mask_secret(const QString &text, const QString &secret);
