/*
 * Exercises the utool helpers for hashing, deleting, revealing and saving files, and for
 * formatting times, against real files and fixed expected values. Most tests build their files
 * with write() under one shared temporary folder, each with its own names so that they do not
 * meet. Table-driven tests read their rows from the method of the same name ending in _data, which
 * Qt Test runs first. The slots run in one process in the order declared, so a changed working
 * folder or launcher reaches the tests that come later.
 */
#include "platform/shellreveal.h"
#include "support/testsupport.h"
#include "utils/media/fileutil.h"
#include "utils/timeutil.h"
#include "utils/media/utoolshell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

class TestFileUtil : public QObject {
    Q_OBJECT
private slots:
    void md5OfUtf8_data();
    void md5OfUtf8();
    void deleteDirRemovesReadOnlyTree();
    void deleteDirNeverFollowsLinksOut();
    void deleteDirOfFileOrMissingRemovesNothing();
    void deleteFile();
    void relativeTime_data();
    void relativeTime();
    void durationAndDate();
    void revealStartsOnlyForExistingFiles();
    void atomicSaveKeepsModeAndNamesTheCause();

private:
    static void write(const QString &path, const QByteArray &data = "x");
    // Qt replaces the X's with characters that make the name unique, and removes the folder with
    // its contents when the test object is destroyed.
    QTemporaryDir dir{testsupport::testHome() + "/fileXXXXXX"};
};

// A failed QVERIFY in here returns from this helper only: the failure is recorded, but the calling
// test goes on with its next line.
void TestFileUtil::write(const QString &path, const QByteArray &data)
{
    // Opening a file does not create missing folders, so the whole parent chain is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void TestFileUtil::md5OfUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("ascii") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    // Two characters, but six bytes in UTF-8. Hashing the UTF-16 units of the QString would give
    // another digest, which the two rows above show less plainly.
    QTest::newRow("chinese") << QStringLiteral("你好") << "7eca689f0d3389d9dea66ae112e5cfd7";
}

void TestFileUtil::md5OfUtf8()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(utool::get_md5(text), digest);
}

void TestFileUtil::deleteDirRemovesReadOnlyTree()
{
    const QString root = dir.filePath("tree");
    write(root + "/a.txt");
    write(root + "/sub/b.txt");
    write(root + "/sub/deeper/c.txt");
    // On POSIX, removing an entry needs write permission on the folder holding it, not on the
    // entry. The read-only sub and deeper are therefore the real obstacles: for an ordinary user
    // b.txt, c.txt and deeper can go only once the rights of their folders are restored.
    QFile::setPermissions(root + "/a.txt", QFileDevice::ReadOwner);
    QFile::setPermissions(root + "/sub/deeper", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(root + "/sub", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    utool::delete_dir(root);
    QVERIFY(!QFileInfo::exists(root));
}

void TestFileUtil::deleteDirNeverFollowsLinksOut()
{
    const QString outside = dir.filePath("outside");
    write(outside + "/keep.txt");
    const QString root = dir.filePath("victim");
    QDir().mkpath(root);
    // Both links lead out of the tree. Each must be removed as a link: walking through dirlink
    // would delete keep.txt in the folder it points to.
    QVERIFY(QFile::link(outside, root + "/dirlink"));
    QVERIFY(QFile::link(outside + "/keep.txt", root + "/filelink"));
    utool::delete_dir(root);
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));
    // A link given as the folder itself is not followed either.
    QVERIFY(QFile::link(outside, dir.filePath("toplink")));
    utool::delete_dir(dir.filePath("toplink"));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));
}

void TestFileUtil::deleteDirOfFileOrMissingRemovesNothing()
{
    const QString file = dir.filePath("plain.txt");
    write(file);
    utool::delete_dir(file);
    QVERIFY(QFileInfo::exists(file));
    // QDir takes an empty path to mean the working folder, so an empty argument must not be passed
    // on as a folder to clear. These two calls need only return.
    utool::delete_dir(QString());
    utool::delete_dir(dir.filePath("missing"));
}

void TestFileUtil::deleteFile()
{
    const QString folder = dir.filePath("folder");
    write(folder + "/inside.txt");
    // The mirror of the folder case: delete_file leaves a folder and its contents alone, while a
    // read-only file is still removed.
    utool::delete_file(folder);
    QVERIFY(QFileInfo::exists(folder + "/inside.txt"));
    const QString ro = dir.filePath("ro.txt");
    write(ro);
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    utool::delete_file(ro);
    QVERIFY(!QFileInfo::exists(ro));
}

void TestFileUtil::relativeTime_data()
{
    QTest::addColumn<qint64>("ago");
    QTest::addColumn<QString>("expected");
    // "now" is 2024-06-15 12:00 local, far from a year boundary.
    QTest::newRow("future") << qint64(-60) << QStringLiteral("刚刚");
    // The rows stand in pairs on both sides of each change of unit. Units are whole and rounded
    // down: 3599 / 60 gives 59 minutes, and 86399 / 3600 gives 23 hours.
    QTest::newRow("59 s") << qint64(59) << QStringLiteral("刚刚");
    QTest::newRow("60 s") << qint64(60) << QStringLiteral("1分钟前");
    QTest::newRow("3599 s") << qint64(3599) << QStringLiteral("59分钟前");
    QTest::newRow("3600 s") << qint64(3600) << QStringLiteral("1小时前");
    QTest::newRow("86399 s") << qint64(86399) << QStringLiteral("23小时前");
    QTest::newRow("86400 s") << qint64(86400) << QStringLiteral("1天前");
    // At two full days the text turns into a date: 15 June less two days is 06-13.
    QTest::newRow("172800 s") << qint64(172800) << QStringLiteral("06-13 12:00");
    // 15 June is day 167 of 2024, so 200 days back is 33 days before 31 December 2023. A date in
    // another calendar year carries its year.
    QTest::newRow("last year") << qint64(200LL * 86400) << QStringLiteral("2023-11-28 12:00");
}

void TestFileUtil::relativeTime()
{
    QFETCH(qint64, ago);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0));
    // The reference moment is passed in, so the result does not depend on the clock. An ago of -60
    // gives a time one minute ahead of it.
    QCOMPARE(utool::format_relative_time(now.toSecsSinceEpoch() - ago, 2, now), expected);
}

void TestFileUtil::durationAndDate()
{
    // The fraction is dropped, not rounded: 3725 is 3600 + 2 * 60 + 5.
    QCOMPARE(utool::duration_to_time(3725.9), QStringLiteral("01:02:05"));
    QCOMPARE(utool::duration_to_time(59), QStringLiteral("00:00:59"));
    // 360000 / 3600 is 100: hours do not wrap into days and may take more than two digits.
    QCOMPARE(utool::duration_to_time(360000), QStringLiteral("100:00:00"));
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7));
    QCOMPARE(utool::get_ymd(static_cast<double>(t.toSecsSinceEpoch())), QStringLiteral("3/5 09:07"));
}

void TestFileUtil::revealStartsOnlyForExistingFiles()
{
    QStringList started;
    // Stands in for starting a process: each command is recorded as one line and reported as
    // started, so no file manager opens.
    platform::setDetachedLauncher([&](const QString &program, const QStringList &args) {
        started << program + ' ' + args.join(' ');
        return true;
    });
    utool::reveal_in_explorer(dir.filePath("missing.mp4"));
    utool::reveal_in_explorer(QString());
    QVERIFY(started.isEmpty());
    write(dir.filePath("v/clip.mp4"));
    // A bare file name is resolved against the working folder, and the command opens the folder
    // holding the file, given as an absolute path.
    QDir::setCurrent(dir.filePath("v"));
    utool::reveal_in_explorer("clip.mp4");
    QCOMPARE(started, QStringList{"xdg-open " + QDir::cleanPath(dir.filePath("v"))});
}

void TestFileUtil::atomicSaveKeepsModeAndNamesTheCause()
{
    // Hides the member of the same name. A folder of its own lets the last check count exactly
    // what the saves left behind.
    QTemporaryDir dir;
    const QString existing = dir.filePath("shared.txt");
    QVERIFY(utool::save_file_atomically(existing, "one"));
    QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // Saving over an existing file must keep its 0644, even if the new content arrives in a
    // replacement file with a mode of its own.
    QVERIFY(utool::save_file_atomically(existing, "two"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(existing).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));

    // A new file follows the umask: 0666 with the bits of 027 cleared is 0640.
    const mode_t old = ::umask(027);
    const QString fresh = dir.filePath("fresh.txt");
    // The result is held back and checked later, because a failing QVERIFY returns at once and
    // would leave the changed umask in place.
    const bool freshWritten = utool::save_file_atomically(fresh, "new");
    ::umask(old);
    QVERIFY(freshWritten);
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));

    // A write cut short (file-size limit, as on a full disk) reports its cause and keeps the old content.
    QString error;
    // Starts as true so that the check below also fails if the lambda never runs.
    bool written = true;
    QVERIFY(testsupport::withFileSizeLimit(4096, [&] {
        written = utool::save_file_atomically(existing, QByteArray(16384, 'x'), &error);
    }));
    QVERIFY(!written);
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("two"));
    // Hidden files are counted too, so a temporary file left by the failed save would show. Only
    // shared.txt and fresh.txt may remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
