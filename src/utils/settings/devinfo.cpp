#include "utils/settings/devinfo.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/settings/aescrypto.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

ojson::Value DevInfoRecord::toJson() const
{
    return ojson::Value::object({{"PlatformName", PlatformName},
                                 {"DevSpace", DevSpace},
                                 {"DevXulie", DevXulie},
                                 {"Platform", Platform}});
}

QVariantMap DevInfoRecord::toVariantMap() const
{
    return {{"PlatformName", PlatformName}, {"DevSpace", DevSpace}, {"DevXulie", DevXulie}, {"Platform", Platform}};
}

std::optional<DevInfoRecord> DevInfoRecord::fromJson(const ojson::Value &v)
{
    if (!v.isObject() || !v.value("PlatformName").isString() || !v.value("DevSpace").isNumber()
        || !v.value("DevXulie").isString() || !v.value("Platform").isString())
        return std::nullopt;
    return DevInfoRecord{v.value("PlatformName").toString(), v.value("DevSpace").toInt(),
                         v.value("DevXulie").toString(), v.value("Platform").toString()};
}

QString DevInfoRecord::strDeviceId() const
{
    return webapi_settings::deviceIdPrefix() + PlatformName + QStringLiteral("___") + QString::number(DevSpace)
        + QStringLiteral("___") + DevXulie;
}

QString DevInfoRecord::devinfostr() const
{
    return QStringLiteral("PlatformName_") + PlatformName + QStringLiteral("DevSpace_") + QString::number(DevSpace)
        + QStringLiteral("DevXulie_") + DevXulie + QStringLiteral("Platform_") + Platform;
}

QString DevInfoRecord::deviceId() const
{
    return utool::get_md5(strDeviceId());
}

std::optional<DevInfoRecord> getDeviceInfo::getdevinfo()
{
    const auto space = get_disk_total_space();
    if (!space)
        return std::nullopt;
    DevInfoRecord rec{QSysInfo::machineHostName(), *space, get_dev_xuliehao(), platformText()};
    appglobal.devinfo = rec.toVariantMap();
    appglobal.deviceId = rec.deviceId();
    return rec;
}

std::optional<qint64> getDeviceInfo::get_disk_total_space()
{
    const QStorageInfo root = QStorageInfo::root();
    if (!root.isValid() || root.bytesTotal() <= 0)
        return std::nullopt;
    return root.bytesTotal();
}

QString diskSerialFromSysfs(const QString &sysBlockRoot, const QString &deviceName)
{
    const QDir root(sysBlockRoot);
    QString name = deviceName;
    // A partition's sysfs entry sits inside its disk's entry; walk up to the disk.
    const QFileInfo entry(root.filePath(name));
    if (!entry.exists())
        return {};
    const QString resolved = entry.canonicalFilePath();
    if (QFile::exists(resolved + QStringLiteral("/partition")))
        name = QFileInfo(QFileInfo(resolved).path()).fileName();
    for (const char *rel : {"/device/serial", "/serial", "/device/vpd_pg80"}) {
        QFile f(root.filePath(name) + QString::fromLatin1(rel));
        if (f.open(QIODevice::ReadOnly)) {
            // vpd_pg80 starts with a 4-byte page header before the serial text.
            QByteArray raw = f.readAll();
            if (QByteArray(rel).endsWith("vpd_pg80") && raw.size() > 4)
                raw = raw.mid(4);
            const QString serial = QString::fromLatin1(raw).trimmed();
            if (!serial.isEmpty())
                return serial;
        }
    }
    return {};
}

QString getDeviceInfo::get_dev_xuliehao()
{
    QString serial;
    const QByteArray device = QStorageInfo::root().device();
    if (device.startsWith("/dev/")) {
        const QString name = QFileInfo(QFile::symLinkTarget(QString::fromLocal8Bit(device)).isEmpty()
                                           ? QString::fromLocal8Bit(device)
                                           : QFile::symLinkTarget(QString::fromLocal8Bit(device)))
                                 .fileName();
        serial = diskSerialFromSysfs(QStringLiteral("/sys/class/block"), name);
    }
    if (serial.isEmpty()) {
        QFile id(QStringLiteral("/etc/machine-id"));
        if (id.open(QIODevice::ReadOnly))
            serial = QString::fromLatin1(id.readAll()).trimmed();
    }
    if (serial.isEmpty())
        dev_log(QStringLiteral("获取C盘 内置硬盘序列号失败"));
    return serial;
}

QString getDeviceInfo::platformText()
{
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return kernel + QLatin1Char('-') + QSysInfo::kernelVersion() + QLatin1Char('-') + QSysInfo::currentCpuArchitecture();
}
