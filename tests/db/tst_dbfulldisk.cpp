#include "support/smalldisk.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/failurecause.h"

#include <QDir>
#include <QFile>
#include <QTest>

// A new draft on a full disk: the write fails, and the user reads why in Chinese, not SQLite's text.
class TestDbFullDisk : public QObject {
    Q_OBJECT
private slots:
    void newDraftOnAFullDiskSaysWhy();
};

void TestDbFullDisk::newDraftOnAFullDiskSaysWhy()
{
    testsupport::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        QSKIP("no tmpfs can be mounted here");
    const QString path = QDir(disk.path()).filePath(QStringLiteral("veskai.db"));
    QVERIFY(VeskAIDBDatabase::construct(path));
    QStringList told;
    VeskAIDBDatabase::set_failure_notifier([&told](const QString &text) { told << text; });
    // The rest of the disk taken by something else.
    QFile filler(QDir(disk.path()).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    const QString long_text = QString(QStringLiteral("一段很长的字幕")).repeated(20000);
    QCOMPARE(DbDatabse().add_subtitle({.vid = QStringLiteral("a"), .title = long_text}), -1);
    QCOMPARE(told, QStringList{QStringLiteral("数据库写入失败：") + failurecause::disk_full(path)});
    VeskAIDBDatabase::set_failure_notifier({});
}

QTEST_GUILESS_MAIN(TestDbFullDisk)
#include "tst_dbfulldisk.moc"
