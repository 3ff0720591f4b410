#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What a killed run leaves behind, removed at the next start, before any job can run: only files
// and folders of the program's own names (partialfile's name above all), only inside the
// program's own folders, never through a link. Another running instance's partial files have the
// same names, so the caller runs this only while no other instance runs.
namespace leftovers {

struct Folders {
    QString outputs;   // the output folder: partial files, and partial exports of earlier versions
                       // (".<name>.vesk-export.part", with a copy's ".XXXXXX")
    QString draftdir;  // the draft root: drafts being deleted (partial folders) in each section
                       // folder; in each draft folder and its sub-folders partial files,
                       // "<name>_styled.ass" and earlier versions' interrupted saves "<name>.<ext>.XXXXXX",
                       // conversions ".<name>.<uuid>.part" and copies "<name>.part"
    QString temppath;  // the engine's temporary folder: "job_<uuid>" and "clip_export_<time>" folders,
                       // partial files
    QStringList others;  // the program's other folders (data, logs, downloads): partial files
    QStringList trees;   // folders the program installs into (the engine): partial files at any depth
    // Whether a draft record still names the draft folder `name` of the section folder `section`
    // (a name such as "subtitle"). A deletion killed before its records went left the folder moved
    // aside; while a record still names it, it comes back instead of going. None: it goes.
    std::function<bool(const QString &section, const QString &name)> still_recorded = nullptr;
};

// Removes what it finds (or puts back a draft folder whose record stayed) and returns how many
// entries went or came back.
int clean(const Folders &folders);

}  // namespace leftovers
