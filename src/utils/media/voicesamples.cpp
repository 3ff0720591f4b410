#include "utils/media/voicesamples.h"

#include "config/appglobal.h"
#include "utils/clock.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"
#include "utils/orderedjson.h"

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

std::optional<QString> store_voice_sample(const QString &input, const QString &name)
{
    const QString target = new_voice_sample_path(name);
    QDir().mkpath(voice_folder());
    return convert_to_16k_and_get_duration(input, target);
}

}  // namespace utool
