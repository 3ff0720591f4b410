/*
 * Gives the engine workers a common way to run a command-line engine. A worker makes a work
 * folder, names its files in it, starts the task, reads it to its end and then asks task_failure()
 * about the exit. read_task() must come before task_failure(), because the exit code means
 * something only once the process has finished.
 */
#include "server/engine/enginejob.h"

#include "config/jobrunner.h"
#include "utils/media/processutil.h"
#include "utils/media/utils_app.h"
#include "utils/media/worknames.h"
#include "utils/media/childprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace enginejob {

QString program_path(const QString &backend, const QString &name)
{
    // Gives cli/<backend>/<name> plus the executable suffix below the server folder. An unset
    // server folder makes the path relative to the current directory.
    return QDir(utils_app.serverdir.value_or(QString()))
        .absoluteFilePath(QStringLiteral("cli/") + backend + QLatin1Char('/') + name + utool::exe_suffix());
}

QString make_work_dir()
{
    const QString temppath = utils_app.temppath.value_or(QString());
    if (temppath.isEmpty())
        return {};
    // The random UUID keeps jobs that run at the same time out of each other's folders.
    const QString dir =
        QDir(temppath).absoluteFilePath(QStringLiteral("job_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QDir().mkpath(dir) ? dir : QString();
}

QString work_file(const QString &name, const QString &ext, const QString &workdir)
{
    const auto path = get_rand_filename({name, ext, true, false, workdir});
    if (!path)
        throw std::runtime_error("cannot create the work folder " + workdir.toStdString());
    return *path;
}

std::optional<Progress> parse_progress(const QString &line)
{
    // The mark may stand anywhere in the line: "[VESKASR_PROS]: 3 / 12" gives done 3 and total 12.
    // A number too big for long becomes 0, so callers must test the total before dividing.
    static const QRegularExpression pattern(QStringLiteral(R"(\[VESKASR_PROS\]:\s*(\d+)\s*/\s*(\d+))"));
    const auto m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return Progress{m.captured(1).toLong(), m.captured(2).toLong()};
}

std::unique_ptr<QProcess> start_task(const QString &program, const QStringList &args, QString *error)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // An engine that tries to read input gets end of file at once and cannot hang waiting for it.
    process->setStandardInputFile(QProcess::nullDevice());
    if (!utool::start_registered(*process, program, args, error))
        return nullptr;
    return process;
}

bool read_task(QProcess &process, const std::atomic_bool &stop, const std::function<bool(const QString &)> &on_line)
{
    bool ended_by_us = false;
    auto handle = [&](const QByteArray &raw) {
        // Undecodable bytes are dropped, not replaced.
        QString line = QString::fromUtf8(raw).remove(QChar::ReplacementCharacter).trimmed();
        if (stop.load() || !on_line(line))
            ended_by_us = true;
    };
    while (!ended_by_us) {
        // Handles every complete line already buffered before looking at the process state, so
        // quick output is not held back by the wait below.
        while (!ended_by_us && process.canReadLine())
            handle(process.readLine());
        if (ended_by_us || stop.load()) {
            ended_by_us = true;
            break;
        }
        if (process.state() == QProcess::NotRunning) {
            // The process has ended, so what is left may include a last line without a newline,
            // which canReadLine() would never announce.
            const QByteArray rest = process.readAll();
            for (const QByteArray &raw : rest.split('\n')) {
                if (!raw.isEmpty() && !ended_by_us)
                    handle(raw);
            }
            break;
        }
        // Sleeps until output arrives, but at most 100 ms, so a stop is noticed even while the
        // engine is silent.
        process.waitForReadyRead(100);
    }
    if (ended_by_us && process.state() != QProcess::NotRunning)
        process.kill();
    // Reached after a normal end and after a kill alike, so the exit status is settled when the
    // caller reads it.
    process.waitForFinished(-1);
    return !ended_by_us;
}

QString task_failure(const QProcess &process, const QStringList &output)
{
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    QString text = process.exitStatus() == QProcess::CrashExit
                       ? QStringLiteral("引擎异常终止")
                       : QStringLiteral("引擎异常退出，退出码 %1").arg(process.exitCode());
    // Quotes at most five lines and 300 code points: with eight lines, mid(3) keeps the last five.
    if (const QStringList last = output.mid(std::max<qsizetype>(0, output.size() - 5)); !last.isEmpty())
        text += QStringLiteral("：") + tail(last.join(QLatin1Char('\n')), 300);
    return text;
}

QString draft_folder_refusal(const QString &draftdir)
{
    if (!draftdir.isEmpty() && QFileInfo(draftdir).isDir())
        return {};
    return QStringLiteral("草稿文件夹不存在，请重新打开草稿后重试。");
}

QString tail(const QString &text, int n)
{
    // Cuts by code points, so a surrogate pair is never split in half.
    const QList<uint> ucs = text.toUcs4();
    if (ucs.size() <= n)
        return text;
    const QList<uint> last = ucs.mid(ucs.size() - n);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(last.constData()), last.size());
}

QString command_line_text(const QString &program, const QStringList &args)
{
    QStringList parts{program};
    // Quotes only empty arguments and those with a space, to keep the logged line readable. The
    // process gets the separate list, not this text.
    for (const QString &a : args)
        parts << (a.isEmpty() || a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

}  // namespace enginejob
