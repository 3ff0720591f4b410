/*
 * Builds paths for voice samples and fills them by conversion. store_voice_sample fixes the target
 * first, then creates the folder, then converts; the time in the hashed text lets one voice name
 * be saved repeatedly under different file names.
 */
#include "utils/media/voicesamples.h"

#include "config/appglobal.h"
#include "json/orderedjson.h"
#include "utils/clock.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"

#include <QDir>

namespace utool {

QString voice_folder()
{
    return QDir(appglobal.draftdir).filePath(QStringLiteral("mysound"));
}

QString new_voice_sample_path(const QString &name)
{
    return QDir(voice_folder()).filePath(get_md5(name + ojson::float_repr(unix_time())) + QStringLiteral(".wav"));
}

std::optional<QString> store_voice_sample(const QString &input, const QString &name, QString *failure)
{
    const QString target = new_voice_sample_path(name);
    QDir().mkpath(voice_folder());
    QString error;
    const std::optional<QString> stored = convert_to_16k_and_get_duration(input, target, nullptr, &error);
    if (!stored) {
        // The cause is appended only when one is recognised, so the text never ends in a bare
        // colon.
        const QString cause = failurecause::of(error, target);
        *failure = QStringLiteral("音频文件转换16k失败") + (cause.isEmpty() ? QString() : QStringLiteral("：") + cause);
    }
    return stored;
}

}  // namespace utool
