#include "platform/atomicfile.h"
#include "platform/wholefile.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A film-like payload: bigger than one copy chunk, so a full disk cuts it in the middle.
QByteArray payload()
{
    QByteArray bytes(3 * 1024 * 1024 + 517, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) % 251);
    return bytes;
}

}  // namespace

// A move across file systems is a copy: it is whole under the target's name, or the target is as
// it was, the source stays and no partial copy is left beside the target.
class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void moveOnAFullDisk_data();
    void moveOnAFullDisk();
    void moveWithRoomIsWhole_data();
    void moveWithRoomIsWhole();
    void moveAcrossRealFileSystems();
    void atomicReplaceSaysTheFullDisk();

private:
    std::unique_ptr<QTemporaryDir> m_source;
    std::unique_ptr<QTemporaryDir> m_target;
};

void TestWholeFile::init()
{
    m_source = std::make_unique<QTemporaryDir>();
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_source->isValid() && m_target->isValid());
}

void TestWholeFile::moveOnAFullDisk_data()
{
    QTest::addColumn<long>("room");
    QTest::addColumn<bool>("lying");
    QTest::addColumn<bool>("earlier");  // a file stands under the target's name already
    QTest::addColumn<QString>("cause");
    QTest::newRow("no room at all") << 0L << false << false << "No space left on device";
    QTest::newRow("cut in the first chunk") << 4096L << false << true << "No space left on device";
    QTest::newRow("cut a few KB short") << long(payload().size() - 9000) << false << false << "No space left on device";
    QTest::newRow("cut unseen, the writes said yes") << long(payload().size() - 9000) << true << true
                                                      << "Input/output error";
}

void TestWholeFile::moveOnAFullDisk()
{
    QFETCH(long, room);
    QFETCH(bool, lying);
    QFETCH(bool, earlier);
    QFETCH(QString, cause);
    const QString from = m_source->filePath(QStringLiteral("out.mp4"));
    const QString to = m_target->filePath(QStringLiteral("out.mp4"));
    write(from, payload());
    if (earlier)
        write(to, "earlier");
    QString error;
    {
        FullDisk disk(room, true, lying);
        const platform::ScopedFileWrites scope(disk);
        QVERIFY(!platform::moveFileWhole(from, to, &error));
    }
    QVERIFY2(error.endsWith(cause), qPrintable(error));
    QCOMPARE(readAll(from), payload());
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden),
             earlier ? QStringList{QStringLiteral("out.mp4")} : QStringList());
    if (earlier)
        QCOMPARE(readAll(to), QByteArray("earlier"));
}

void TestWholeFile::moveWithRoomIsWhole_data()
{
    QTest::addColumn<bool>("crossDevice");
    QTest::newRow("across file systems: copied") << true;
    QTest::newRow("one file system: renamed") << false;
}

void TestWholeFile::moveWithRoomIsWhole()
{
    QFETCH(bool, crossDevice);
    const QString from = m_source->filePath(QStringLiteral("out.mp4"));
    const QString to = m_target->filePath(QStringLiteral("out.mp4"));
    write(from, payload());
    write(to, "earlier");
    QVERIFY(QFile(from).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QFileDevice::Permissions kept = QFile(from).permissions();
    FullDisk disk(long(payload().size()), crossDevice);
    const platform::ScopedFileWrites scope(disk);
    QString error;
    QVERIFY2(platform::moveFileWhole(from, to, &error), qPrintable(error));
    QCOMPARE(readAll(to), payload());
    QVERIFY(!QFileInfo::exists(from));
    QCOMPARE(QFile(to).permissions(), kept);
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.mp4")});
}

// Where the machine has a second file system (a RAM disk), the real rename refuses and the copy runs.
void TestWholeFile::moveAcrossRealFileSystems()
{
    QTemporaryDir ram(QStringLiteral("/dev/shm/vesk-wholeXXXXXX"));
    const QString from = (ram.isValid() ? ram.path() : m_source->path()) + QStringLiteral("/out.mp4");
    const QString to = m_target->filePath(QStringLiteral("out.mp4"));
    write(from, payload());
    QString error;
    QVERIFY2(platform::moveFileWhole(from, to, &error), qPrintable(error));
    QCOMPARE(readAll(to), payload());
    QVERIFY(!QFileInfo::exists(from));
}

// The saves' writer goes through the same writes: a full disk is said as the system says it, and
// the file keeps its earlier content.
void TestWholeFile::atomicReplaceSaysTheFullDisk()
{
    const QString path = m_target->filePath(QStringLiteral("trans_srt.srt"));
    write(path, "earlier");
    FullDisk disk(10);
    const platform::ScopedFileWrites scope(disk);
    QString error;
    QVERIFY(!platform::replaceFileAtomically(path, payload(), &error));
    QVERIFY2(error.endsWith(QStringLiteral("No space left on device")), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("earlier"));
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("trans_srt.srt")});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
