#pragma once

// What every engine worker does the same way: where the programs lie, how a task runs and is read,
// work folders and names, progress lines, error texts.
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace enginejob {

// Absolute path of an engine program in utils_app.serverdir for a backend.
QString program_path(const QString &backend, const QString &name);

// A fresh work folder below utils_app.temppath, created; empty when it cannot be made.
QString make_work_dir();
// get_rand_filename(name, ext) in workdir; throws when the folder cannot be made.
QString work_file(const QString &name, const QString &ext, const QString &workdir);

struct Progress {
    long done;
    long total;
};
std::optional<Progress> parse_progress(const QString &line);

// Starts a task with output and errors merged, tied to the program's life by the job object.
// Returns nullptr (and the start failure in error) when it does not start.
std::unique_ptr<QProcess> start_task(const QString &program, const QStringList &args, QString *error);

// Reads the task's output line by line until it ends. Each line goes to on_line; when on_line returns
// false, or stop becomes true (checked also while the task prints nothing), the task is killed.
// Returns false when it was ended that way. Waits for the task's exit.
bool read_task(QProcess &process, const std::atomic_bool &stop, const std::function<bool(const QString &)> &on_line);

// Why a task that ran to its end failed by its own account: a crash or a non-zero exit code, with the
// last lines it printed. Empty when it exited with code 0.
QString task_failure(const QProcess &process, const QStringList &output);

// The refusal of a job whose draft folder is not given or does not exist; empty when it exists. Jobs
// write and delete draft files only inside that folder.
QString draft_folder_refusal(const QString &draftdir);

// The last n code points of a text.
QString tail(const QString &text, int n);

QString command_line_text(const QString &program, const QStringList &args);

}  // namespace enginejob
