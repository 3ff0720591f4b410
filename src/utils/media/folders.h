#pragma once

#include <QString>

#include <utility>

namespace utool {

// Decides the engine root (the stored servicepath, else the data folder; a portable copy's own engine
// wins), creates the engine, static and draft folders and publishes them in appglobal
// (servicedir, servicversion, serviceisdown, staticdir, draftdir, last_path, outputs, app_is_install).
// False after a failure that has been shown to the user; servicepath is then removed.
bool up_service_path();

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
