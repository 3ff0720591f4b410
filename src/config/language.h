#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One row of the language table. Drafts and voices store row positions, so the order is fixed.
struct LanguageEntry {
    QString title;  // Chinese display name
    QString id;     // language code
    QString name;   // name handed to the transcription engine; "Auto" lets it detect
};

struct LanguageIndex {
    int index = 0;
    QString name;
    QString title;
};

// The languages every picker offers; row 0 is the "nothing chosen" placeholder. Read-only.
class LanguageData final {
public:
    LanguageData();

    QList<LanguageEntry> languagedata;
    QStringList langTitleList;
    QHash<QString, LanguageIndex> langIdList;
};

const LanguageData &languageData();
// Not for use during static initialisation of other files.
inline const LanguageData &language_data = languageData();
