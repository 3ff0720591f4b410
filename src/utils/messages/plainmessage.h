#pragma once

#include <QString>

// Outside text (a subtitle, a file name, a tool's output) made safe for the message boxes,
// whose content label takes text that looks like HTML as rich text: escaped and wrapped, so
// it shows exactly as written and no tag or link in it takes effect.
QString plain_message(const QString &text);
