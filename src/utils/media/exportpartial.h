#pragma once

#include <QRegularExpression>
#include <QString>

// The name an export writes beside its output until the video is complete. It carries a mark of
// its own, so the clean-up at the next start can tell it from any other hidden partial file a
// user keeps in the same folder.
namespace exportpartial {

// ".<file_name>.vesk-export.part"
QString name_for(const QString &file_name);

// Matches exactly the names name_for gives.
const QRegularExpression &name_pattern();

}  // namespace exportpartial
