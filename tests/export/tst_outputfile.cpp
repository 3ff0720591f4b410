/*
 * Runs place_output on real files and checks the path it returns, the reason it gives and what is
 * left in the target folder. One film is generated for the whole run and copied into a new work
 * folder before each test. FullDisk, active while its ScopedFileWrites lives, limits how many
 * bytes can be written, so a full disk can be played at an exact size.
 */
#include "config/appglobal.h"
#include "server/export/outputfile.h"
#include "support/fulldisk.h"
#include "support/mediafixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The finished video is moved from the work folder into the chosen folder: whole, and readable
// under its final name, or not there at all.
class TestOutputFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fullTargetDiskLeavesNothing_data();
    void fullTargetDiskLeavesNothing();
    void wholeCopyIsPlacedUnderAFreeName();
    void unreadableVideoIsNotPlaced();

private:
    QString m_film;
    QTemporaryDir m_fixtures;
    // Both folders are held by pointer so that init can replace them: each data row starts with an
    // empty target, and the folders of the row before are removed.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_target;
};

void TestOutputFile::initTestCase()
{
    appglobal.servicedir.clear();
    m_film = m_fixtures.filePath(QStringLiteral("film.mp4"));
    QVERIFY(mediafixtures::makeVideo(m_film, QStringLiteral("aac")));
}

void TestOutputFile::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid() && m_target->isValid());
    // Each test gets a copy because a successful placing removes its source; the film in
    // m_fixtures has to last for the whole run.
    QVERIFY(QFile::copy(m_film, m_work->filePath(QStringLiteral("merged.mp4"))));
}

void TestOutputFile::fullTargetDiskLeavesNothing_data()
{
    QTest::addColumn<long>("shortBy");
    QTest::addColumn<bool>("lying");
    QTest::addColumn<QString>("error");
    const qint64 size = QFileInfo(m_film).size();
    // The rows below take up to 13824 bytes off the film's size, so over 20000 leaves room for
    // more than 6000 bytes before the disk is full. It also makes the 4000 bytes of
    // unreadableVideoIsNotPlaced a real cut.
    QVERIFY(size > 20000);
    QTest::newRow("5 KB short") << 5 * 1024L << false << QStringLiteral("磁盘空间不足，无法写入文件：");
    QTest::newRow("13.5 KB short") << 13824L << false << QStringLiteral("磁盘空间不足，无法写入文件：");
    // Short by the whole film, so the disk has 0 bytes free and the first write already fails.
    QTest::newRow("no room") << long(size) << false << QStringLiteral("磁盘空间不足，无法写入文件：");
    // The last flush failed but the calls said nothing: the size tells.
    QTest::newRow("cut unseen") << 5 * 1024L << true << QStringLiteral("无法保存导出文件：");
}

void TestOutputFile::fullTargetDiskLeavesNothing()
{
    QFETCH(long, shortBy);
    QFETCH(bool, lying);
    QFETCH(QString, error);
    const QString out = m_target->filePath(QStringLiteral("out.mp4"));
    FullDisk disk(long(QFileInfo(m_film).size()) - shortBy, true, lying);
    const platform::ScopedFileWrites scope(disk);
    QString why;
    QCOMPARE(videoexport::place_output(m_work->filePath(QStringLiteral("merged.mp4")), out, why), QString());
    QCOMPARE(why, error + out);
    // Hidden entries are listed too, so a half-written file under a temporary dotted name would
    // fail the check as well.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestOutputFile::wholeCopyIsPlacedUnderAFreeName()
{
    const QString out = m_target->filePath(QStringLiteral("out.mp4"));
    QFile taken(out);
    // The wanted name is already in use, so the film has to go to out_1.mp4 beside it.
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("the user's own");
    taken.close();
    FullDisk disk(long(QFileInfo(m_film).size()));  // room for exactly the film, across file systems
    const platform::ScopedFileWrites scope(disk);
    QString why;
    const QString placed = videoexport::place_output(m_work->filePath(QStringLiteral("merged.mp4")), out, why);
    QCOMPARE(placed, m_target->filePath(QStringLiteral("out_1.mp4")));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(QFileInfo(placed).size(), QFileInfo(m_film).size());
    QVERIFY(!QFileInfo::exists(m_work->filePath(QStringLiteral("merged.mp4"))));
    // Exactly two names: the file that was there and the film, with no temporary file left over.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("out.mp4"), QStringLiteral("out_1.mp4")}));
}

void TestOutputFile::unreadableVideoIsNotPlaced()
{
    const QString cut = m_work->filePath(QStringLiteral("cut.mp4"));
    QFile film(m_film);
    QVERIFY(film.open(QIODevice::ReadOnly));
    QFile part(cut);
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(film.read(4000));
    part.close();
    const QString out = m_target->filePath(QStringLiteral("out.mp4"));
    QString why;
    QCOMPARE(videoexport::place_output(cut, out, why), QString());
    QVERIFY2(why.startsWith(QStringLiteral("导出的视频文件不完整")), qPrintable(why));
    QCOMPARE(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The refused film is removed from the work folder too, so a later step cannot pick it up
    // again.
    QVERIFY(!QFileInfo::exists(cut));
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
