#pragma once

#include "json/orderedjson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The device record, keys in this order wherever it is written out.
struct DevInfoRecord {
    QString PlatformName;
    qint64 DevSpace = 0;
    QString DevXulie;
    QString Platform;

    ojson::Value toJson() const;
    QVariantMap toVariantMap() const;
    static std::optional<DevInfoRecord> fromJson(const ojson::Value &v);
    // Identity text hashed into the device id; the platform is left out on purpose.
    QString strDeviceId() const;
    // "key_value" for each entry, concatenated: the cipher's device text.
    QString devinfostr() const;
    QString deviceId() const;
    bool operator==(const DevInfoRecord &) const = default;
};

// Facts about this computer, from the system files that stand in for the disk query.
class getDeviceInfo final {
public:
    // Queries afresh, stores the record and id in appglobal; nothing on failure
    // (appglobal keeps its previous values).
    static std::optional<DevInfoRecord> getdevinfo();
    // Total bytes of the volume that holds the root folder; nothing when unknown.
    static std::optional<qint64> get_disk_total_space();
    // Serial of the disk under the root folder, trimmed; the machine id when the disk
    // reports none; empty when neither is readable.
    static QString get_dev_xuliehao();
    static QString platformText();
};

// Reads the serial of a block device below `sysBlockRoot` (normally /sys/class/block).
QString diskSerialFromSysfs(const QString &sysBlockRoot, const QString &deviceName);
