/*
 * Keeps one JSON document in a file and holds no copy of it in memory: each call reads the file
 * afresh. The key methods go through readRecord(), which insists on an existing file with an
 * object in it, and a change then writes the whole record back through add_all_json(). Nothing
 * locks the file between that read and that write, so changes to one file must be made one after
 * another.
 */
#include "utils/jsonmanager.h"

#include "config/devlog.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

}  // namespace

JsonManager::JsonManager(const QString &filepath) : filename(filepath)
{
    const QString dir = QFileInfo(filepath).path();
    // A path ending in a slash has no file name and is refused. A bare name such as "a.json" gives
    // the folder ".", which already exists.
    if (filepath.isEmpty() || !QFileInfo(filepath).fileName().size() || !QDir().mkpath(dir)) {
        m_ok = false;
        m_error = QStringLiteral("cannot create the folder of %1").arg(filepath);
    }
}

bool JsonManager::file_exists() const
{
    return QFileInfo::exists(filename);
}

QByteArray JsonManager::layout(const ojson::Value &data)
{
    // Strings escape their own line breaks, so every \n of the text is a layout line end.
    QByteArray text = ojson::dumps(data, false, 4);
    text.replace("\n", "\r\n");
    return text;
}

std::optional<ojson::Value> JsonManager::get_json(const ojson::Value &defalu, QString *error) const
{
    // A missing file is no error here: the default comes back and `error` stays untouched.
    if (!file_exists())
        return defalu;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    const QByteArray raw = file.readAll();
    // Tested on the raw bytes, because the decoder below drops a leading byte-order mark silently.
    if (raw.startsWith("\xEF\xBB\xBF")) {
        setError(error, QStringLiteral("unexpected byte-order mark"));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion runs only when its result is stored in a QString, so this must come before
    // hasError(). The text serves the check alone; the parser gets the raw bytes.
    const QString text = decoder(raw);
    if (decoder.hasError()) {
        setError(error, QStringLiteral("not UTF-8"));
        return std::nullopt;
    }
    return ojson::loads(raw, error);
}

bool JsonManager::add_all_json(const ojson::Value &data, QString *error) const
{
    if (!utool::save_file_atomically(filename, layout(data), error))
        return false;
    dev_log(QStringLiteral("JSON文件已覆盖更新： ") + filename);
    return true;
}

std::optional<ojson::Value> JsonManager::readRecord(QString *error) const
{
    if (!file_exists()) {
        setError(error, QStringLiteral("no file %1").arg(filename));
        return std::nullopt;
    }
    // Should the file vanish after the check above, get_json gives the null default, which the
    // object test then rejects.
    auto v = get_json(ojson::Value(), error);
    if (v && !v->isObject()) {
        setError(error, QStringLiteral("%1 does not hold a record").arg(filename));
        return std::nullopt;
    }
    return v;
}

std::optional<ojson::Value> JsonManager::get_key(const QString &key, QString *error) const
{
    const auto record = readRecord(error);
    if (!record)
        return std::nullopt;
    return record->value(key);
}

bool JsonManager::set_json(const QString &key, const ojson::Value &value, QString *error) const
{
    auto record = readRecord(error);
    if (!record)
        return false;
    record->insert(key, value);
    return add_all_json(*record, error);
}

bool JsonManager::delete_key(const QString &key, QString *error) const
{
    auto record = readRecord(error);
    // For an absent key `error` is left as it was, which tells this case from a failed read.
    if (!record || !record->contains(key))
        return false;
    record->remove(key);
    return add_all_json(*record, error);
}
