/*
 * Builds and recognises the name of an unfinished export: "a.mp4" becomes
 * ".a.mp4.vesk-export.part".
 */
#include "utils/media/exportpartial.h"

namespace exportpartial {

QString name_for(const QString &file_name)
{
    return QLatin1Char('.') + file_name + QStringLiteral(".vesk-export.part");
}

const QRegularExpression &name_pattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vesk-export\\.part$"));
    return pattern;
}

}  // namespace exportpartial
