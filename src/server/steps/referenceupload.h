#pragma once

#include <QString>

// The clone sample and the emotion reference a user uploads: a byte-for-byte copy into the draft
// folder that replaces the earlier copy only once the new one is complete, so a source that
// cannot be read costs nothing that was there.
namespace referenceupload {

struct Result {
    QString path;   // the copy, on success
    QString error;  // what the user is told, on failure
    bool ok() const { return !path.isEmpty(); }
};

// Copies `from` into `draftdir` as `target_name`, the source's times kept. The draft's own copy
// chosen again stays as it is.
Result copy_into_draft(const QString &from, const QString &draftdir, const QString &target_name);

}  // namespace referenceupload
