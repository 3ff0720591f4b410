#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// The 7z program: listing and extracting an archive that may be protected by a password. The
// password reaches 7z on its standard input, where it asks for one; the command line never
// holds it.
namespace sevenzip {

// One member as the listing names it: its path and its attribute text ("A -rw-r--r--",
// "D drwxr-xr-x"; the second part is the Unix mode when the archive keeps one).
struct Entry {
    QString path;
    QString attributes;
    bool link = false;  // the listing names a link target
};

struct Listing {
    bool ok = false;
    QList<Entry> entries;
    QString error;
};

// The 7z program found on the search path; empty when there is none.
QString program();

Listing list_entries(const QString &archive, const QString &password);

// Extracts every member into `folder`, which must exist. `onExtracted` gets the name of each
// member as 7z writes it; `stop` turning true ends 7z. Empty on success, else why it failed.
QString extract_all(const QString &archive, const QString &password, const QString &folder,
                    const std::function<void(const QString &member)> &onExtracted,
                    const std::atomic_bool *stop = nullptr);

}  // namespace sevenzip
