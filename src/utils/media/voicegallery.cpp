/*
 * Finds the voice gallery's folder, reads its list and turns each sample name into a full path.
 * read_gallery passes every usable entry's name through sample_path, which checks it first as text
 * and then, if something exists there, by its real location. A broken list gives nothing at all,
 * while a bad entry only drops itself. No state is kept, so each call reads the file again.
 */
#include "utils/media/voicegallery.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

namespace voicegallery {

namespace {

const QString kListFile = QStringLiteral("voicelist.json");
const QString kSamples = QStringLiteral("paths");
const QString kWavKey = QStringLiteral("wavpath16k");

QString jsonTypeName(const QJsonDocument &doc)
{
    if (doc.isArray())
        return QStringLiteral("list");
    if (doc.isObject())
        return QStringLiteral("dict");
    return QStringLiteral("other");
}

}  // namespace

QString gallery_folder()
{
    if (!appglobal.app_is_exe) {
        const QString own = settingText(settingkeys::voicelist_dir);
        if (!own.isEmpty())
            return own;
    }
    return QDir(appglobal.servicedir).filePath(QStringLiteral("voicelist"));
}

std::optional<QString> sample_path(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QString root = QDir::cleanPath(QDir(folder).filePath(kSamples));
    // An absolute name is held to the same folder as a relative one, by name and by real path.
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : root + QLatin1Char('/') + name);
    // The added slash keeps a sibling such as "paths2" from matching "paths", and refuses the
    // folder itself. Since cleanPath has already resolved "..", "../a.wav" no longer starts with
    // the root.
    if (!path.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    // The name may stay inside while a link on the way leads out: the real path must stay too.
    const QFileInfo sample(path);
    // exists() is false for a link whose target is gone, so links are tested separately; their
    // canonical path is empty and they are refused. A plain name with no file behind it passes on
    // the text check alone.
    if (sample.exists() || sample.isSymLink()) {
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        const QString real = sample.canonicalFilePath();
        if (realRoot.isEmpty() || real.isEmpty() || !real.startsWith(realRoot + QLatin1Char('/')))
            return std::nullopt;
    }
    return path;
}

std::optional<QList<QVariantMap>> read_gallery(const QString &folder)
{
    QFile file(QDir(folder).filePath(kListFile));
    if (!file.open(QIODevice::ReadOnly)) {
        dev_log(QStringLiteral("错误: JSON 格式解析失败 -> ") + file.errorString());
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // Qt's parser would skip a byte-order mark and replace bad bytes; the file has neither.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(data));
    // hasError() is meaningful only after the decoder has run, which the conversion to QString
    // above forces. Being stateless, it also reports a sequence cut off at the end of the data.
    if (data.startsWith("\xEF\xBB\xBF") || utf8.hasError()) {
        dev_log(QStringLiteral("错误: JSON 格式解析失败 -> not UTF-8 without a byte-order mark"));
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        dev_log(QStringLiteral("错误: JSON 格式解析失败 -> ") + error.errorString());
        return std::nullopt;
    }
    dev_log(QStringLiteral("voicelist读取成功！数据类型为: ") + jsonTypeName(doc));
    // A valid JSON object gives nothing, whereas an empty array gives an empty list.
    if (!doc.isArray())
        return std::nullopt;
    QList<QVariantMap> voices;
    for (const QJsonValue &entry : doc.array()) {
        if (!entry.isObject() || !entry.toObject().value(kWavKey).isString())
            continue;
        QVariantMap voice = entry.toObject().toVariantMap();
        const std::optional<QString> path = sample_path(folder, voice.value(kWavKey).toString());
        if (!path) {
            dev_log(QStringLiteral("voicelist: sample refused: ") + voice.value(kWavKey).toString());
            continue;
        }
        // Replaces the listed name, so callers receive the checked path.
        voice.insert(kWavKey, *path);
        voices.append(voice);
    }
    return voices;
}

}  // namespace voicegallery
