/*
 * Escapes outside text with Qt's converter so markup stays literal.
 */
#include "utils/messages/plainmessage.h"

#include <QTextDocument>

QString plain_message(const QString &text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal); }
