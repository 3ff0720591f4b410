#pragma once

#include <QString>

// What a killed run leaves behind, removed at the next start, before any job can run: only files
// and folders of our own name patterns, only inside our own folders, never through a link.
namespace leftovers {

struct Folders {
    QString outputs;   // the output folder: partial exports, named as exportpartial::name_for gives
    QString draftdir;  // the draft root: "<name>_styled.ass" and interrupted saves' "<name>.<ext>.XXXXXX"
                       // inside each draft folder
    QString temppath;  // the engine's temporary folder: "job_<uuid>" and "clip_export_<time>" folders
};

// Removes what it finds and returns how many entries went.
int clean(const Folders &folders);

}  // namespace leftovers
