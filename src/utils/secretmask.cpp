#include "utils/secretmask.h"

namespace {

const QString kMask = QStringLiteral("***");
// Shorter pieces of a key are too likely to be parts of ordinary words.
constexpr qsizetype kMinPiece = 8;

bool keyChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

}  // namespace

QString mask_secret(const QString &text, const QString &secret)
{
    if (secret.isEmpty() || text.isEmpty())
        return text;
    QString in = text;
    if (secret.size() >= kMinPiece)
        in.replace(secret, kMask);
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        if (!keyChar(in.at(i))) {
            out += in.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < in.size() && keyChar(in.at(end)))
            ++end;
        const QStringView word = QStringView(in).mid(i, end - i);
        const bool piece = word == secret || (word.size() >= kMinPiece && secret.contains(word));
        out += piece ? kMask : word.toString();
        i = end;
    }
    return out;
}
