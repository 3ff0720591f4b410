#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The read-only voice gallery shipped with the engine: voicelist.json with its samples in the
// sub-folder "paths".
namespace voicegallery {

// The engine folder's "voicelist" in the packaged build; a developer run takes the folder of the
// voicelist_dir setting, the same engine folder when it is not set.
QString gallery_folder();

// The gallery's voices in file order, each sample name made a full path under folder/paths. An
// entry whose name (relative, or absolute) leads out of that folder is left out, as is one that is
// not an object with a text wavpath16k. Nothing when the file is missing, unreadable or not a
// JSON array (a byte-order mark counts as not JSON).
std::optional<QList<QVariantMap>> read_gallery(const QString &folder);

// The full path of `name` inside folder/paths, or nothing when the name, or the real path of an
// existing sample (links followed), would leave it. An absolute `name` must lie inside as well.
std::optional<QString> sample_path(const QString &folder, const QString &name);

}  // namespace voicegallery
