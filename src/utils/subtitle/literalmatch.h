#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Literal find and replace for the subtitle grids' search: the keyword stands for itself (no
// pattern syntax), case is folded unless asked otherwise, and occurrences run left to right
// without overlap, each sought behind the end of the previous one.
namespace literalmatch {

// Start of each occurrence of `needle` in `text`; none for an empty needle.
QList<qsizetype> occurrences(QStringView text, QStringView needle, Qt::CaseSensitivity cs);

struct Replaced {
    QString text;
    int count = 0;
};

// Every occurrence replaced by `replacement`, inserted character for character.
Replaced replace_all(const QString &text, const QString &target, const QString &replacement,
                     Qt::CaseSensitivity cs);

}  // namespace literalmatch
