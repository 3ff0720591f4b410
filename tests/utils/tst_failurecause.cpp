#include "config/appglobal.h"
#include "config/qttranslations.h"
#include "server/engine/dubexport.h"
#include "server/steps/subtitlesave.h"
#include "support/fulldisk.h"
#include "support/mediafixtures.h"
#include "support/smalldisk.h"
#include "support/testsupport.h"
#include "utils/media/childprocess.h"
#include "utils/media/failurecause.h"
#include "utils/media/mediautil.h"
#include "utils/media/voicesamples.h"
#include "utils/subtitle/subtitlefiles.h"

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
    void theSystemsWordsInChinese();
    void ffmpegsOwnWordsForAMovedInput();
    void subtitleExportAndSaveOnAFullDisk();
    void audioExportOfAMovedClip();
    void audioExportOnAFullDisk_data();
    void audioExportOnAFullDisk();
    void subtitleSaveUnderAFileSizeLimit();
    void voiceSampleOnAFullDisk_data();
    void voiceSampleOnAFullDisk();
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
    QTest::newRow("SQLite's full disk") << "database or disk is full" << full;
    QTest::newRow("a file-size limit") << "cannot write /data/out.wav: File too large"
                                       << QStringLiteral("文件超过了系统允许的大小，无法写入文件：/data/out.wav");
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

// The program installs Qt's Chinese translations, and QFile's errors then say a full disk in
// Chinese: a cause still, on a real small disk where the test may mount one.
void TestFailureCause::theSystemsWordsInChinese()
{
    if (!qttranslations::install(*QCoreApplication::instance()))
        QSKIP("Qt's Chinese translations are not installed here");
    const QString full = QCoreApplication::translate("QIODevice", "No space left on device");
    QVERIFY2(full != QLatin1String("No space left on device"), qPrintable(full));
    QCOMPARE(failurecause::of(QStringLiteral("cannot write /data/out.wav: ") + full, QStringLiteral("/data/out.wav")),
             failurecause::disk_full(QStringLiteral("/data/out.wav")));
    testsupport::SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        QSKIP("no tmpfs can be mounted here");
    QFile file(disk.path() + QStringLiteral("/big.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(128 * 1024, 'x');
    qint64 written = 0;
    while (written < block.size()) {
        const qint64 n = file.write(block.constData() + written, block.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    QVERIFY(written < block.size());
    QCOMPARE(failurecause::of(file.errorString(), file.fileName()), failurecause::disk_full(file.fileName()));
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
    srtrow::srt_row row;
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
    save.path = path;  // the row list goes first
    QCOMPARE(subtitlesave::write(save).message, failurecause::disk_full(save.list_path));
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

// A save the system's file-size limit stops says so, and leaves the file it replaces as it was.
void TestFailureCause::subtitleSaveUnderAFileSizeLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trans_srt.srt"));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    kept.close();
    SubtitleSave save;
    for (int i = 0; i < 400; ++i) {
        srtrow::srt_row row;
        row.start = QStringLiteral("00:00:01,000");
        row.end = QStringLiteral("00:00:02,000");
        row.text = QStringLiteral("A line long enough to take its room in the file, number %1").arg(i);
        save.rows.append(row);
    }
    save.path = path;
    subtitlefiles::ExportResult written;
    QVERIFY(testsupport::withFileSizeLimit(4096, [&] { written = subtitlesave::write(save); }));
    QCOMPARE(written.status, subtitlefiles::ExportResult::Status::WriteFailed);
    QCOMPARE(written.message, failurecause::file_too_large(path));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("trans_srt.srt")});
}

void TestFailureCause::voiceSampleOnAFullDisk_data()
{
    testsupport::addOutOfRoomRows();
}

// The user's voice does not fit where its 16 kHz copy goes: the upload says why, and no piece of
// the copy stays.
void TestFailureCause::voiceSampleOnAFullDisk()
{
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    const QString voice = dir.filePath(QStringLiteral("voice.wav"));
    QVERIFY(mediafixtures::makeWav(voice, 5));
    testsupport::SmallDisk disk(64 * 1024);
    appglobal.draftdir = fullDisk ? disk.path() : dir.filePath(QStringLiteral("draft"));
    QString failure;
    std::optional<QString> stored;
    if (!testsupport::runOutOfRoom(fullDisk, disk, 32 * 1024,
                                   [&] { stored = utool::store_voice_sample(voice, QStringLiteral("我的声音"), &failure); }))
        QSKIP("no full disk (a mounted tmpfs) or file-size limit can be had here");
    QVERIFY(!stored);
    const QString prefix = QStringLiteral("音频文件转换16k失败：")
        + (fullDisk ? failurecause::disk_full(utool::voice_folder()) : failurecause::file_too_large(utool::voice_folder()));
    QVERIFY2(failure.startsWith(prefix + QLatin1Char('/')), qPrintable(failure));
    QCOMPARE(QDir(utool::voice_folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    appglobal.draftdir.clear();
}

QTEST_GUILESS_MAIN(TestFailureCause)
#include "tst_failurecause.moc"
