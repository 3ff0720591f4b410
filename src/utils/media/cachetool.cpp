/*
 * Holds two background workers and the choice of the video encoder. The first worker stores each
 * result as soon as it has it, folder sizes first, then fonts, then the encoder, so a run that
 * ends early keeps what was stored before. The encoder choice asks ffmpeg what it lists, tries the
 * hardware encoders in turn and falls back to libx264. The second worker deletes a folder and
 * signals its end whether or not the deletion worked.
 */
#include "utils/media/cachetool.h"

#include "config/devlog.h"
#include "config/failureguard.h"
#include "utils/media/childprocess.h"
#include "utils/media/fileutil.h"
#include "utils/subtitle/fonts.h"
#include "utils/media/mediautil.h"
#include "utils/settings/regsettings.h"

#include <QDirIterator>
#include <QFileInfo>


namespace {

const QString kQualitySlot = QStringLiteral("#cqtihuan#");

// `tuning` must end with the option that takes the quality, since the slot follows as its value.
// For libx264 the result is "-c:v libx264 -pix_fmt yuv420p -preset medium -crf #cqtihuan#".
VideoEncoder makeEncoder(const QString &name, QStringList tuning)
{
    QStringList args = {QStringLiteral("-c:v"), name, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    args += tuning;
    args += kQualitySlot;
    return {name, args};
}

// A trial encode opens the device and encodes one frame; a wedged driver must not hold the worker.
bool trialEncode(const QString &ffmpeg, const QString &encoder, int timeoutMs, const std::atomic_bool *stop)
{
    // The picture comes from ffmpeg's own colour source and goes to the null muxer, so the trial
    // needs no input file and leaves no output.
    return utool::run_child(ffmpeg,
                            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("color=c=black:s=256x256:d=1"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                             QStringLiteral("-c:v"), encoder, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                            timeoutMs, stop)
        .ok();
}

}  // namespace

getFolderSizeThread::getFolderSizeThread(QObject *parent, int encoderStepTimeoutMs)
    : JobThread(parent), m_encoderStepTimeoutMs(encoderStepTimeoutMs)
{
}

getFolderSizeThread::~getFolderSizeThread()
{
    // Must happen here: after this destructor the object is only a JobThread, whose job() is pure
    // virtual, and a run just beginning would call it.
    stopAndWait();
}

QString getFolderSizeThread::format_size(double n)
{
    static const char *units[] = {"B", "KB", "MB", "GB", "TB"};
    double s = n;
    int i = 0;
    // 1536 is divided once and gives "1.50 KB". The bound on i keeps TB as the last unit, so 1024
    // to the fifth power gives "1024.00 TB".
    while (s >= 1024 && i < 4) {
        s /= 1024;
        ++i;
    }
    return QString::asprintf("%.2f %s", s, units[i]);
}

QString getFolderSizeThread::_get_dir_size(const QString &dirpath)
{
    qint64 total = 0;
    // An empty path skips the walk and gives "0.00 B".
    if (!dirpath.isEmpty()) {
        // Without FollowSymlinks the walk never enters a linked folder; a link to a file counts its target.
        QDirIterator it(dirpath, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // isDir() is also true for a link to a folder, whose size must not be added.
            if (info.isDir())
                continue;
            // A link whose target is gone does not exist by this test and adds nothing.
            if (info.exists())
                total += info.size();
        }
    }
    return format_size(static_cast<double>(total));
}

void getFolderSizeThread::job()
{
    // False means that the run has to end, be it for a stop or a refused write; the || chain below
    // then skips the remaining folders.
    const auto measure = [this](const QString &dir, const char *key, void (AppGlobal::*set)(const QString &)) {
        const QString size = _get_dir_size(dir);
        // The walk does not look at the stop flag, so a stop during a large folder takes effect
        // only here, before anything is stored.
        if (stopRequested())
            return false;
        (appglobal.*set)(size);
        QString error;
        if (!RegWindowSettings.setValue(QLatin1String(key), size, &error)) {
            // A refused write ends the run here, as a failure the user is told of.
            reportFailure(QStringLiteral("OSError"), error, QStringLiteral("  in getFolderSizeThread::run"));
            return false;
        }
        return true;
    };
    if (!measure(appglobal.servicedir, settingkeys::modelsize, &AppGlobal::set_modelsize)
        || !measure(appglobal.outputs, settingkeys::outputsize, &AppGlobal::set_outputsize)
        || !measure(appglobal.APPDATA, settingkeys::draftdirsize, &AppGlobal::set_draftdirsize))
        return;
    const QStringList fonts = utool::get_all_fonts();
    if (stopRequested())
        return;
    appglobal.set_chinese_fonts(fonts);
    const VideoEncoder encoder = utool::get_hw_video_encoder(m_encoderStepTimeoutMs, &stopFlag());
    // A stopped choice returns libx264 without having tried everything; storing it would pass for
    // a real result.
    if (stopRequested())
        return;
    appglobal.set_video_encoder(encoder);
    dev_log(QStringLiteral("appglobal.video_encoder:") + encoder.name + QLatin1Char(' ') + encoder.args.join(' '));
}

namespace utool {

VideoEncoder libx264_encoder()
{
    return makeEncoder(QStringLiteral("libx264"),
                       {QStringLiteral("-preset"), QStringLiteral("medium"), QStringLiteral("-crf")});
}

VideoEncoder nvenc_encoder()
{
    return makeEncoder(QStringLiteral("h264_nvenc"), {QStringLiteral("-preset"), QStringLiteral("p4"), QStringLiteral("-cq")});
}

VideoEncoder qsv_encoder()
{
    return makeEncoder(QStringLiteral("h264_qsv"),
                       {QStringLiteral("-preset"), QStringLiteral("medium"), QStringLiteral("-global_quality")});
}

VideoEncoder amf_encoder()
{
    return makeEncoder(QStringLiteral("h264_amf"), {QStringLiteral("-quality"), QStringLiteral("quality"),
                                                     QStringLiteral("-rc"), QStringLiteral("cqp"), QStringLiteral("-qv")});
}

VideoEncoder get_hw_video_encoder(int stepTimeoutMs, const std::atomic_bool *stop)
{
    const QString ffmpeg = ffmpeg_tool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return libx264_encoder();
    // This list and up to three trials each get the full limit: with the default 10000 ms that is
    // about 40 seconds of running time at worst.
    const ChildRun run = run_child(ffmpeg, {QStringLiteral("-encoders")}, stepTimeoutMs, stop);
    if (!run.ok())
        return libx264_encoder();
    const QString listed = QString::fromUtf8(run.output);
    // The order is the preference. If only h264_qsv and h264_amf are listed and the qsv trial
    // fails, nvenc is passed over without a trial and amf is returned once its own succeeds.
    for (const VideoEncoder &candidate : {nvenc_encoder(), qsv_encoder(), amf_encoder()}) {
        if (stop && *stop)
            break;
        if (listed.contains(candidate.name) && trialEncode(ffmpeg, candidate.name, stepTimeoutMs, stop))
            return candidate;
    }
    return libx264_encoder();
}

VideoEncoder current_video_encoder()
{
    // Until the worker has stored a choice this gives libx264, so callers need not wait for it.
    return appglobal.video_encoder().value_or(libx264_encoder());
}

}  // namespace utool

// Without a parent no object tree deletes this thread; whoever creates it has to.
DeleteBigFolderThread::DeleteBigFolderThread(QString folder) : JobThread(nullptr), m_folder(std::move(folder)) {}

DeleteBigFolderThread::~DeleteBigFolderThread()
{
    stopAndWait();
}

void DeleteBigFolderThread::job()
{
    // Catching here lets result() follow a failed deletion too, so a receiver must not take the
    // signal as proof that the folder is gone.
    try {
        utool::delete_dir(m_folder);
    } catch (...) {
        dev_log(QStringLiteral("DeleteBigFolderThread: failure while deleting ") + m_folder);
    }
    // The thread is still running at this point; a receiver that deletes it waits in the
    // destructor for the run to end.
    emit result();
}
