/*
 * Reads the service's loosely typed maps through small accessors, so that callers get text,
 * numbers or nothing instead of raw variants. Fields that an installation can do without fall back
 * to an empty string, while others report their absence and leave the decision to the caller. The
 * second half derives the folders for download and installation from the data folder and the
 * engine folder, and install_target keeps an item's path inside the latter.
 */
#include "utils/install/enginepack.h"

#include "config/appglobal.h"
#include "utils/isset.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace records {

namespace {

// A missing key and a null value both give nothing, but an empty string that is present is
// returned as it is.
std::optional<QString> textAt(const QVariantMap &item, const char *key)
{
    const QVariant v = item.value(QLatin1String(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

}  // namespace

namespace downitem {

QString id(const QVariantMap &item) { return item.value(QLatin1String(keys::id)).toString(); }

std::optional<QString> filename(const QVariantMap &item)
{
    // Unlike done_path and downtype, an empty name counts as missing here.
    const std::optional<QString> name = textAt(item, keys::filename);
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> downtype(const QVariantMap &item) { return textAt(item, keys::downtype); }

bool tomove(const QVariantMap &item) { return is_set(item.value(QLatin1String(keys::tomove))); }

QString password(const QVariantMap &item) { return textAt(item, keys::password).value_or(QString()); }

QString topath(const QVariantMap &item) { return textAt(item, keys::topath).value_or(QString()); }

// Trimmed and lower-cased because the installer compares it as exact text with a lower-case hex
// digest: " AB12 " becomes "ab12".
QString sha256(const QVariantMap &item) { return textAt(item, keys::sha256).value_or(QString()).trimmed().toLower(); }

std::optional<QString> done_path(const QVariantMap &item) { return textAt(item, keys::done_path); }

}  // namespace downitem

namespace packlist {

QVariantList list(const QVariantMap &pack) { return pack.value(QLatin1String(keys::list)).toList(); }

std::optional<int> servicecode(const QVariantMap &pack)
{
    const QVariant v = pack.value(QLatin1String(keys::servicecode));
    bool ok = false;
    const double code = v.toDouble(&ok);
    // Numeric text is accepted too: "12" gives 12, while 12.5 gives nothing. The range test has to
    // precede the cast, since converting a double that does not fit an int is undefined.
    if (!v.isValid() || !ok || code != std::floor(code) || std::abs(code) > 2147483647.0)
        return std::nullopt;
    return int(code);
}

std::optional<double> disksize(const QVariantMap &pack) { return upservice::disksize(pack); }

}  // namespace packlist

namespace upservice {

QVariantMap from_startup(const QVariantMap &app_data) { return app_data.value(QLatin1String(startup_key)).toMap(); }

QVariantMap list(const QVariantMap &offer) { return offer.value(QLatin1String(keys::list)).toMap(); }

std::optional<double> disksize(const QVariantMap &offer)
{
    // A missing level turns into an empty map, so a gap anywhere on the way ends as an invalid
    // value and gives nothing.
    const QVariant v = offer.value(QLatin1String(keys::modeldownlist)).toMap().value(QLatin1String(keys::disksize));
    bool ok = false;
    const double size = v.toDouble(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return size;
}

}  // namespace upservice

}  // namespace records

namespace enginepack {

// Never a relative folder: without a data folder there is none.
QString temp_dir()
{
    return appglobal.APPDATA.isEmpty() ? QString() : QDir(appglobal.APPDATA).filePath(QStringLiteral("Temp"));
}

QString download_cache_dir()
{
    const QString temp = temp_dir();
    // The test is repeated because QDir treats an empty path as the current folder.
    return temp.isEmpty() ? QString() : QDir(temp).filePath(QStringLiteral("downservice"));
}

// With "/opt/engine" as the engine folder, "models\a" gives "/opt/engine/models/a", while "../x"
// resolves to "/opt/x" and gives nothing. An absolute path is accepted if it lies in the engine
// folder.
std::optional<QString> install_target(const QString &servicedir, const QString &topath)
{
    if (servicedir.isEmpty())
        return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(servicedir).absoluteFilePath());
    if (topath.isEmpty())
        return base;
    QString relative = topath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cleaning resolves the ".." parts first; the prefix test below would otherwise accept
    // "/opt/engine/../x".
    const QString target = QDir::cleanPath(QDir::isAbsolutePath(relative) ? relative : base + QLatin1Char('/') + relative);
    // The added slash keeps a sibling such as "/opt/engine2" from passing as part of
    // "/opt/engine".
    if (target != base && !target.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return target;
}

}  // namespace enginepack
