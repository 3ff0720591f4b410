#include "platform/partialfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The one name of the program's partial files: beside the target, hidden, unique, recognised, and
// never a name a user's own file has by chance.
class TestPartialFile : public QObject {
    Q_OBJECT
private slots:
    void namesBesideTheTarget();
    void longNamesStillFit();
    void createdExclusivelyAndPrivate();
    void recognisedNames_data();
    void recognisedNames();
};

void TestPartialFile::namesBesideTheTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("字幕 1.srt"));
    const QString a = partialfile::path_for(target);
    const QString b = partialfile::path_for(target);
    QVERIFY(a != b);
    for (const QString &path : {a, b}) {
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(target).absolutePath());
        QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral(".字幕 1.srt.")), qPrintable(path));
        QVERIFY(partialfile::is_partial_name(QFileInfo(path).fileName()));
        QVERIFY(!QFileInfo::exists(path));
    }
}

void TestPartialFile::longNamesStillFit()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QString(80, QChar(0x5b57)) + QStringLiteral(".srt"));  // 244 bytes
    const QString path = partialfile::path_for(target);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    QVERIFY(name.size() <= 255);
    QVERIFY(QString::fromUtf8(name).toUtf8() == name);  // cut at a character's start
    QVERIFY(partialfile::is_partial_name(QFileInfo(path).fileName()));
    QByteArray created;
    const int fd = partialfile::create(target, created);
    QVERIFY2(fd >= 0, qPrintable(QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
    QVERIFY(QFile::exists(QFile::decodeName(created)));
}

void TestPartialFile::createdExclusivelyAndPrivate()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.json"));
    QByteArray first, second;
    const int a = partialfile::create(target, first);
    const int b = partialfile::create(target, second);
    QVERIFY(a >= 0 && b >= 0);
    QVERIFY(first != second);
    struct stat st {};
    QCOMPARE(::fstat(a, &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    ::close(a);
    ::close(b);
    QVERIFY(partialfile::is_partial_name(QFileInfo(QFile::decodeName(first)).fileName()));
    const QString folder = partialfile::create_dir(target);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(partialfile::is_partial_name(QFileInfo(folder).fileName()));
    QCOMPARE(int(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
}

void TestPartialFile::recognisedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("partial");
    QTest::newRow("a file's") << ".trans_srt.json.a1B2c3.vesk-part" << true;
    QTest::newRow("a partial's own copy") << "..out.mp4.a1B2c3.vesk-part.Zz9Yy8.vesk-part" << true;
    QTest::newRow("a draft folder aside") << ".0123456789abcdef0123456789abcdef.a1B2c3.vesk-part" << true;
    QTest::newRow("not hidden") << "trans_srt.json.a1B2c3.vesk-part" << false;
    QTest::newRow("five letters") << ".trans_srt.json.a1B2c.vesk-part" << false;
    QTest::newRow("seven letters") << ".trans_srt.json.a1B2c3d.vesk-part" << false;
    QTest::newRow("no name") << ".a1B2c3.vesk-part" << false;
    QTest::newRow("something after") << ".a.json.a1B2c3.vesk-part~" << false;
    QTest::newRow("another program's") << ".a.json.a1B2c3.part" << false;
    QTest::newRow("earlier temporary name") << "a.json.a1B2c3" << false;
}

void TestPartialFile::recognisedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, partial);
    QCOMPARE(partialfile::is_partial_name(name), partial);
}

QTEST_GUILESS_MAIN(TestPartialFile)
#include "tst_partialfile.moc"
