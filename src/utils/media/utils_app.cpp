/*
 * Derives the engine's folders and model files from one base folder, stores them in an AppUtils
 * record and changes the PATH of the whole process. The work folder is created on the way, and the
 * rest is filled only when that succeeds.
 */
#include "utils/media/utils_app.h"

#include "config/devlog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

AppUtils utils_app;

namespace {

// An absolute `sub` replaces `base`; otherwise "/opt/engine" and "ffmpeg" give
// "/opt/engine/ffmpeg".
QString absolute_clean(const QString &base, const QString &sub)
{
    return QDir::cleanPath(QDir(base).absoluteFilePath(sub));
}

// The fallback path is returned without a check, so a path in the record does not prove that the
// model exists.
QString preferred_model(const QString &models, const QString &preferred, const QString &fallback)
{
    const QString first = absolute_clean(models, preferred);
    const QFileInfo info(first);
    return info.isFile() ? first : absolute_clean(models, fallback);
}

}  // namespace

bool fill_engine_paths(AppUtils &record, const QString &servicedir, const QString &backend)
{
    record.serverdir = servicedir;
    dev_log(QStringLiteral("appglobal.backend ") + backend);
    record.ffmpeg_dir = absolute_clean(servicedir, QStringLiteral("ffmpeg"));
    const QString temppath = absolute_clean(servicedir, QStringLiteral("temppath"));
    // On failure serverdir and ffmpeg_dir are set already, while temppath, the models and PATH
    // keep their earlier values.
    if (!QDir().mkpath(temppath))
        return false;
    record.temppath = temppath;
    const QString models = absolute_clean(servicedir, QStringLiteral("models"));
    record.qwen3_asr_model = preferred_model(models, QStringLiteral("asr_f16.gguf"), QStringLiteral("asr_q8_0.gguf"));
    record.index_tts2model = preferred_model(models, QStringLiteral("tts_2_f16.gguf"), QStringLiteral("tts2_q8_0.gguf"));
    record.silero_vad_model = absolute_clean(models, QStringLiteral("vad"));
    record.qwen3_forced_aligner_model = absolute_clean(models, QStringLiteral("aligner_q8_0.gguf"));
    record.bs_roformer_model = absolute_clean(models, QStringLiteral("sep_q8_0.gguf"));
    dev_log(QStringLiteral("开始设置ffmepg路径") + *record.ffmpeg_dir);

    const QByteArray path = qgetenv("PATH");
    // Child processes started later inherit this PATH, so a plain "ffmpeg" finds the engine's
    // program first.
    qputenv("PATH", QDir::toNativeSeparators(*record.ffmpeg_dir).toLocal8Bit() + QDir::listSeparator().toLatin1() + path);
    // The lookup serves the log alone; a missing ffmpeg does not make the call fail.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    dev_log(QStringLiteral("实际解析到的 ffmpeg 路径:") + (found.isEmpty() ? QStringLiteral("None") : found));
    return true;
}
