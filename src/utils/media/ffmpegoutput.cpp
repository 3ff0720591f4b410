/*
 * Runs ffmpeg through run_child, then searches its standard error for signs of an incomplete
 * output, which an exit code of 0 can hide. A match turns the run into WriteFailed, so ok()
 * becomes false for the caller.
 */
#include "utils/media/ffmpegoutput.h"

#include <QRegularExpression>

namespace utool {

QString ffmpeg_write_failure(const QStringList &lines, const QString &output)
{
    static const QStringList kWriteFailures{QStringLiteral("Error writing trailer"), QStringLiteral("Error closing file"),
                                            QStringLiteral("No space left on device")};
    // The first matching line is returned. "Invalid argument" counts only beside the output's
    // name, as in "out.mp4: Invalid argument", since it may concern something else.
    for (const QString &line : lines) {
        for (const QString &failure : kWriteFailures)
            if (line.contains(failure, Qt::CaseInsensitive))
                return line.trimmed();
        // "-" and "pipe:" outputs are no file a line could name.
        if (output.size() > 1 && !output.startsWith(QLatin1String("pipe:")) &&
            line.contains(QLatin1String("Invalid argument")) && line.contains(output))
            return line.trimmed();
    }
    return {};
}

ChildRun run_ffmpeg_child(const QString &program, const QStringList &arguments, const ChildIo &io, int timeout_ms,
                          const std::atomic_bool *stop)
{
    ChildRun run = run_child(program, arguments, io, timeout_ms, stop);
    // A run that already failed keeps its own status and failure text.
    if (!run.ok())
        return run;
    // ffmpeg ends its progress updates with "\r", so both characters separate lines.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QStringList lines = QString::fromUtf8(run.errors).split(lineEnd, Qt::SkipEmptyParts);
    // The last argument is taken as the output, so callers must put it there.
    const QString failure = ffmpeg_write_failure(lines, arguments.isEmpty() ? QString() : arguments.last());
    if (!failure.isEmpty()) {
        run.status = ChildRun::WriteFailed;
        run.failure = failure;
    }
    return run;
}

ChildRun run_ffmpeg_child(const QString &program, const QStringList &arguments, int timeout_ms,
                          const std::atomic_bool *stop)
{
    return run_ffmpeg_child(program, arguments, ChildIo{}, timeout_ms, stop);
}

}  // namespace utool
