#include "config/appglobal.h"
#include "formats/subtitlefiles.h"
#include "server/engine/dubexport.h"
#include "server/steps/subtitlesave.h"
#include "support/fulldisk.h"
#include "support/mediafixtures.h"
#include "utils/media/childprocess.h"
#include "utils/media/failurecause.h"
#include "utils/media/mediautil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// A failed write or run is said in the user's words with what it concerns: the full disk with the
// file, the moved input with its path; a text that names neither is left as it is.
class TestFailureCause : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { appglobal.servicedir.clear(); }
    void causes_data();
    void causes();
    void ffmpegsOwnWordsForAMovedInput();
    void subtitleExportAndSaveOnAFullDisk();
    void audioExportOfAMovedClip();
    void audioExportOnAFullDisk_data();
    void audioExportOnAFullDisk();
};

void TestFailureCause::causes_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");
    // The texts the user reads, written out here; the other tests compare with disk_full() and
    // missing_file(), whose words these rows hold.
    const QString full = QStringLiteral("磁盘空间不足，无法写入文件：/data/out.wav");
    QTest::newRow("system text") << "cannot write /data/out.wav: No space left on device" << full;
    QTest::newRow("ffmpeg's log") << "[out#0/wav] Error writing trailer: No space left on device\nConversion failed!"
                                  << full;
    QTest::newRow("quota") << "write error: Disk quota exceeded" << full;
    QTest::newRow("read-only") << "/data/out.wav: Read-only file system"
                               << QStringLiteral("没有写入权限，无法写入文件：/data/out.wav");
    QTest::newRow("a missing input in a JSON log") << "[\"ffmpeg version 5.1\", \"/media/film.mp4: No such file or directory\"]"
                                                   << QStringLiteral("找不到文件：/media/film.mp4，请检查它是否已被移动或删除。");
    QTest::newRow("a missing input with its name escaped")
        << "[\"ffmpeg version 5.1\", \"/media/\\u5f71\\u7247.mp4: No such file or directory\"]"
        << QStringLiteral("找不到文件：/media/影片.mp4，请检查它是否已被移动或删除。");
    QTest::newRow("nothing we can name") << "Invalid data found when processing input" << QString();
}

void TestFailureCause::causes()
{
    QFETCH(QString, message);
    QFETCH(QString, cause);
    QCOMPARE(failurecause::of(message, QStringLiteral("/data/out.wav")), cause);
    QCOMPARE(failurecause::or_message(message, QStringLiteral("/data/out.wav")), cause.isEmpty() ? message : cause);
}

// ffmpeg's whole log (version banner and all) comes down to the file that was moved.
void TestFailureCause::ffmpegsOwnWordsForAMovedInput()
{
    QTemporaryDir dir;
    const QString moved = dir.filePath(QStringLiteral("moved away.mp4"));
    QString error;
    QVERIFY(!utool::convert_to_16k_and_get_duration(moved, dir.filePath(QStringLiteral("a_16k.wav")), nullptr, &error));
    QCOMPARE(failurecause::of(error, dir.filePath(QStringLiteral("a_16k.wav"))), failurecause::missing_file(moved));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFailureCause::subtitleExportAndSaveOnAFullDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trans_srt.srt"));
    srt_row row;
    row.start = QStringLiteral("00:00:01,000");
    row.end = QStringLiteral("00:00:02,000");
    row.text = QStringLiteral("Hello");
    FullDisk disk(0, false);
    const platform::ScopedFileWrites scope(disk);
    const subtitlefiles::ExportResult written = subtitlefiles::export_subtitle_file({row}, path, QStringLiteral("srt"), QString());
    QCOMPARE(written.status, subtitlefiles::ExportResult::Status::WriteFailed);
    QCOMPARE(written.message, failurecause::disk_full(path));
    // The editors' save: the row list as well as the file.
    SubtitleSave save;
    save.rows = {row};
    save.list_path = dir.filePath(QStringLiteral("srt_dub_data.json"));
    QCOMPARE(subtitlesave::write(save).message, failurecause::disk_full(save.list_path));
    save.path = path;
    QCOMPARE(subtitlesave::write(save).message, failurecause::disk_full(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFailureCause::audioExportOfAMovedClip()
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("0.wav"));
    QVERIFY(mediafixtures::makeWav(kept, 0.5));
    const QString moved = dir.filePath(QStringLiteral("1.wav"));
    for (const QString &ext : {QStringLiteral("wav"), QStringLiteral("mp3")}) {
        const QString out = dir.filePath(QStringLiteral("dub.") + ext);
        const dubexport::Result result = dubexport::write_track({kept, moved}, out, ext);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, failurecause::missing_file(moved));
        QVERIFY(!QFileInfo::exists(out));
    }
}

void TestFailureCause::audioExportOnAFullDisk_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("room");
    QTest::newRow("wav, no room for the header") << "wav" << 0;
    QTest::newRow("wav, full in the samples") << "wav" << 4000;
    QTest::newRow("mp3, full in the joined track") << "mp3" << 4000;
    // Room for every write of the track but the last: its header's length, written as it closes.
    QTest::newRow("wav, full at the closing header") << "wav" << -1;
}

// The joined track's own writes meet the full disk: the export says so with the file the user
// chose, and leaves neither that file nor a piece of its work behind.
void TestFailureCause::audioExportOnAFullDisk()
{
    QFETCH(QString, ext);
    QFETCH(int, room);
    QTemporaryDir dir;
    const QStringList clips{dir.filePath(QStringLiteral("0.wav")), dir.filePath(QStringLiteral("1.wav"))};
    for (const QString &clip : clips)
        QVERIFY(mediafixtures::makeWav(clip, 0.5));
    const QString out = dir.filePath(QStringLiteral("dub.") + ext);
    if (room < 0) {
        // As many bytes as a whole export writes, but the last.
        FullDisk roomy(std::numeric_limits<long>::max(), false);
        {
            const platform::ScopedFileWrites counted(roomy);
            QVERIFY(dubexport::write_track(clips, out, ext).ok);
        }
        room = int(std::numeric_limits<long>::max() - roomy.room()) - 1;
        QVERIFY(QFile::remove(out));
    }
    FullDisk disk(room, false);
    const platform::ScopedFileWrites scope(disk);
    const dubexport::Result result = dubexport::write_track(clips, out, ext);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, failurecause::disk_full(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("0.wav"), QStringLiteral("1.wav")}));
}

QTEST_GUILESS_MAIN(TestFailureCause)
#include "tst_failurecause.moc"
