#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace utool {

// Decides the engine root, creates the engine, static and draft folders and publishes them in appglobal
// (servicedir, servicversion, serviceisdown, staticdir, draftdir, last_path, outputs, app_is_install).
// False after a failure that has been shown to the user; servicepath is then removed.
bool up_service_path();

// A writable volume candidate for the engine root.
struct DriveCandidate {
    QString root;     // mount point
    qint64 freeBytes = 0;
};

// The root of the writable volume with the most free space (the earlier one on a tie) whose root
// accepts a test file; "c" when that is the volume of the data folder or when none qualifies.
QString get_largest_drive();
// The choice itself, for given candidates in their listed order; `acceptsFile` tries a test file.
QString choose_largest_drive(QList<DriveCandidate> candidates, const QString &dataVolumeRoot,
                             const std::function<bool(const QString &root)> &acceptsFile);

// True when "unins000" (the uninstaller, platform suffix) is in the parent of the working folder.
bool is_installed_version();

// (true, "路径合法") when every "/"-separated component of the normalised path is made of ASCII
// letters, digits, "_", "-" and "."; else (false, the first failing component).
std::pair<bool, QString> validate_path_strict(const QString &path_str);

// Creates and returns the new, empty folder of the draft `id`: appglobal.draftdir/<filetype>/<id>,
// so a record's folder is tied to its id (see own_draft_dir). Empty when `id` is not 32 lower-case
// hex digits, or the folder exists already or cannot be created.
QString get_draftdir_path(const QString &filetype, const QString &id);

// Remembers the folder of `file_path` (empty for a bare file name) in appglobal and the settings.
void up_last_path(const QString &file_path);

// Where up_service_path's failure messages go; the start-up installs the native message box.
void set_folder_failure_notifier(std::function<void(const QString &text)> notifier);

}  // namespace utool
