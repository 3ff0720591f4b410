#include "config/appglobal.h"
#include "utils/settings/aescrypto.h"
#include "utils/settings/devinfo.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestDevInfo : public QObject {
    Q_OBJECT
private slots:
    void recordTextAndId();
    void serialFromSysfs();
    void thisMachine();
};

void TestDevInfo::recordTextAndId()
{
    const DevInfoRecord rec{QString::fromUtf8("李的电脑"), 512110190592, QStringLiteral("S3Z9 NB0K"),
                            QStringLiteral("Linux-6.1.0-x86_64")};
    QCOMPARE(ojson::dumps(rec.toJson(), true),
             QByteArray(R"({"PlatformName": "\u674e\u7684\u7535\u8111", "DevSpace": 512110190592, )"
                        R"("DevXulie": "S3Z9 NB0K", "Platform": "Linux-6.1.0-x86_64"})"));
    QCOMPARE(rec.devinfostr(), QString::fromUtf8("PlatformName_李的电脑DevSpace_512110190592DevXulie_S3Z9 NB0K"
                                                 "Platform_Linux-6.1.0-x86_64"));
    const QString identity = webapi_settings::deviceIdPrefix() + QString::fromUtf8("李的电脑___512110190592___S3Z9 NB0K");
    QCOMPARE(rec.strDeviceId(), identity);
    QCOMPARE(rec.deviceId(), utool::get_md5(identity));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(rec.deviceId()).hasMatch());
    // An operating-system update changes the cipher's device text, not the id.
    DevInfoRecord updated = rec;
    updated.Platform = QStringLiteral("Linux-6.5.0-x86_64");
    QCOMPARE(updated.deviceId(), rec.deviceId());
    QVERIFY(updated.devinfostr() != rec.devinfostr());
    QCOMPARE(DevInfoRecord::fromJson(rec.toJson()), std::optional<DevInfoRecord>(rec));
}

void TestDevInfo::serialFromSysfs()
{
    // A fake sysfs: disk "sda" with a padded serial, partition "sda1" inside it.
    QTemporaryDir tmp;
    QDir root(tmp.path());
    QVERIFY(root.mkpath(QStringLiteral("devices/sda/device")));
    QVERIFY(root.mkpath(QStringLiteral("devices/sda/sda1")));
    QFile serial(root.filePath(QStringLiteral("devices/sda/device/serial")));
    QVERIFY(serial.open(QIODevice::WriteOnly));
    serial.write("  WD-WX 1234  \n");
    serial.close();
    QFile part(root.filePath(QStringLiteral("devices/sda/sda1/partition")));
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write("1\n");
    part.close();
    QVERIFY(root.mkpath(QStringLiteral("block")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("devices/sda")), root.filePath(QStringLiteral("block/sda"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("devices/sda/sda1")), root.filePath(QStringLiteral("block/sda1"))));
    const QString block = root.filePath(QStringLiteral("block"));
    QCOMPARE(diskSerialFromSysfs(block, QStringLiteral("sda1")), QStringLiteral("WD-WX 1234"));
    QCOMPARE(diskSerialFromSysfs(block, QStringLiteral("sda")), QStringLiteral("WD-WX 1234"));
    QCOMPARE(diskSerialFromSysfs(block, QStringLiteral("nvme0n1")), QString());
}

void TestDevInfo::thisMachine()
{
    const auto first = getDeviceInfo::getdevinfo();
    QVERIFY(first.has_value());
    QVERIFY(first->DevSpace > 0);
    QVERIFY(!first->PlatformName.isEmpty());
    QCOMPARE(appglobal.deviceId, first->deviceId());
    QCOMPARE(appglobal.devinfo.value(QStringLiteral("DevSpace")).toLongLong(), first->DevSpace);
    QCOMPARE(getDeviceInfo::getdevinfo(), first);
}

QTEST_GUILESS_MAIN(TestDevInfo)
#include "tst_devinfo.moc"
