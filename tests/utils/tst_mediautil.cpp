/*
 * Runs the media helpers in utool and getFolderSizeThread on real files and compares the results
 * with known values. initTestCase makes tone.mp3 and clip.mp4 with the ffmpeg found on PATH, and
 * the conversion, duration, type and link tests read them, so Qt Test skips the tests when that
 * step fails. Inputs and outputs share one temporary folder, to which makeFile adds small files. A
 * slot with a _data partner runs once per row. encoderChoice puts its own folder into the global
 * appglobal.servicedir during the call under test and clears it afterwards.
 */
#include "config/appglobal.h"
#include "support/testsupport.h"
#include "utils/media/cachetool.h"
#include "utils/media/mediautil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

// Apart from the two clips made in initTestCase, each test writes the inputs it needs, so a single
// slot can be run by name.
class TestMediaUtil : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsToneTo16kMono();
    void undecodableInputLeavesNothing();
    void durations();
    void mediaType_data();
    void mediaType();
    void mediaTypeThroughLink();
    void riffInfo();
    void folderSizes_data();
    void folderSizes();
    void encoderChoice_data();
    void encoderChoice();

private:
    // Takes a name relative to dir, creates missing parent folders and returns the full path. An
    // existing file of that name is replaced.
    QString makeFile(const QString &name, const QByteArray &data);
    static bool ffmpeg(const QStringList &args);
    // Lives as long as the test object; the folder and its contents are removed with it. The X's
    // become random characters, so parallel runs do not collide.
    QTemporaryDir dir{testsupport::testHome() + "/mediaXXXXXX"};
};

bool TestMediaUtil::ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    // A program that cannot be started makes waitForFinished return false, as does a run longer
    // than 60 seconds, so both count as failure.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QString TestMediaUtil::makeFile(const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
    return path;
}

void TestMediaUtil::initTestCase()
{
    appglobal.servicedir.clear();
    // Stereo at 44.1 kHz, so that the conversion test has both a rate and a channel count to
    // change. The 2.5 seconds are what the duration checks expect.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2.5", "-ac", "2",
                    dir.filePath("tone.mp3")}));
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=1", "-f", "lavfi", "-i",
                    "sine=duration=1", "-shortest", "-c:v", "libx264", "-pix_fmt", "yuv420p", dir.filePath("clip.mp4")}));
}

void TestMediaUtil::convertsToneTo16kMono()
{
    const QString out = dir.filePath("out/16k_tone.wav");
    // The test creates the output folder itself, so a failure below points at the conversion and
    // not at a missing path.
    QDir().mkpath(dir.filePath("out"));
    QCOMPARE(utool::convert_to_16k_and_get_duration(dir.filePath("tone.mp3"), out), std::optional<QString>(out));
    // libsndfile wants the format field zeroed before opening for reading, hence the empty braces;
    // sf_open then fills in the struct.
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(out).constData(), SFM_READ, &info);
    QVERIFY(f);
    // Closed before the comparisons, because a failing QCOMPARE returns from the function at once
    // and would leave the file open.
    sf_close(f);
    QCOMPARE(info.samplerate, 16000);
    QCOMPARE(info.channels, 1);
    // The format value also holds the container type; the mask leaves just the sample encoding.
    QCOMPARE(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    const auto [ok, seconds] = utool::get_wav_duration(out);
    QVERIFY(ok);
    QVERIFY2(qAbs(seconds - 2.5) < 0.06, qPrintable(QString::number(seconds)));
    // Already 16 kHz: still converted to the new path; no temporary file stays behind.
    const QString again = dir.filePath("out/again.wav");
    QCOMPARE(utool::convert_to_16k_and_get_duration(out, again), std::optional<QString>(again));
    // The two files are 16k_tone.wav and again.wav. Hidden entries are counted too, so a leftover
    // whose name starts with a dot would make it three.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestMediaUtil::undecodableInputLeavesNothing()
{
    const QString bad = makeFile("bad.mp3", "this is not audio at all");
    const QString out = dir.filePath("bad_out/16k.wav");
    QDir().mkpath(dir.filePath("bad_out"));
    QVERIFY(!utool::convert_to_16k_and_get_duration(bad, out));
    // The folder existed and was empty before the call, so anything found here would be partial
    // output of the failed conversion.
    QVERIFY(QDir(dir.filePath("bad_out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestMediaUtil::durations()
{
    // Failure is reported as the pair false and 0.0, for an empty path as well as for a file
    // without audio or video.
    QCOMPARE(utool::get_wav_duration(QString()), std::make_pair(false, 0.0));
    QCOMPARE(utool::get_wav_duration(makeFile("notes.txt", "hello")), std::make_pair(false, 0.0));
    const auto [ok, seconds] = utool::get_wav_duration(dir.filePath("tone.mp3"));
    QVERIFY(ok);
    QVERIFY2(qAbs(seconds - 2.5) < 0.1, qPrintable(QString::number(seconds)));
    const auto [vok, vseconds] = utool::get_wav_duration(dir.filePath("clip.mp4"));
    QVERIFY(vok);
    // clip.mp4 holds 10 frames at 10 per second, so about one second; the tolerance leaves room
    // for container and codec padding.
    QVERIFY(qAbs(vseconds - 1.0) < 0.15);
}

void TestMediaUtil::mediaType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // Empty content means that mediaType writes no file: this row and the next use the clips from
    // initTestCase, and the last row names a path that does not exist.
    QTest::newRow("real video by content") << "clip.mp4" << QByteArray() << "video";
    QTest::newRow("real audio by content") << "tone.mp3" << QByteArray() << "audio";
    // Content that cannot be recognised leaves the decision to the file extension, compared
    // without regard to case. The next row shows the same for audio with plain text inside.
    QTest::newRow("upper-case .MP4, unknown content") << "x.MP4" << QByteArray("\x01\x02\x03\x04\x05", 5) << "video";
    QTest::newRow(".Mp3, text content") << "y.Mp3" << QByteArray("plain words") << "audio";
    QTest::newRow("text file") << "z.txt" << QByteArray("plain words") << "";
    QTest::newRow("png image") << "p.png"
                               << QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                                                         "YPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==")
                               << "";
    // The extension alone is not enough: without a file there is no type.
    QTest::newRow("missing .mp4") << "missing/none.mp4" << QByteArray() << "";
}

void TestMediaUtil::mediaType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString path = content.isEmpty() ? dir.filePath(name) : makeFile(name, content);
    // An empty expected text stands for no result, since value_or turns a missing value into an
    // empty string.
    QCOMPARE(utool::check_media_type(path).value_or(QString()), expected);
}

void TestMediaUtil::mediaTypeThroughLink()
{
    // A linked media file is judged by what the link points to, not by the link itself.
    const QString link = dir.filePath("linked_clip.dat");
    QVERIFY(QFile::link(dir.filePath("clip.mp4"), link));
    QCOMPARE(utool::check_media_type(link).value_or(QString()), QString("video"));
}

void TestMediaUtil::riffInfo()
{
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "anullsrc=r=16000:cl=mono", "-t", "0.1", dir.filePath("tag.wav")}));
    const QString wav = dir.filePath("tag.wav");
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Changes the file in place, which is why its bytes are read before and after.
    QVERIFY(utool::inject_wav_riff_info(wav, "ab", QStringLiteral("标题")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    f.close();
    // Sizes are little-endian. "ab" plus a zero byte is 3 bytes, padded to 4; the title is 4 bytes
    // in GBK plus a zero byte, padded to 6. The LIST size is 4 for INFO, 12 for IART and 14 for
    // INAM, together 30 or 0x1e.
    const QByteArray list = QByteArray("LIST") + QByteArray("\x1e\0\0\0", 4) + "INFO" + "IART" + QByteArray("\x04\0\0\0", 4)
                            + QByteArray("ab\0\0", 4) + "INAM" + QByteArray("\x06\0\0\0", 4)
                            + QByteArray("\xb1\xea\xcc\xe2\0\0", 6);
    // The chunk goes right behind the 12 bytes of RIFF, size and WAVE; what followed them before
    // must come after it unchanged.
    QCOMPARE(after.mid(12, list.size()), list);
    QCOMPARE(after.mid(12 + list.size()), before.mid(12));
    // Puts the little-endian size field together. The top byte is widened to quint32 first,
    // because shifting it by 24 as a signed int could overflow.
    const quint32 riff = quint8(after[4]) | quint8(after[5]) << 8 | quint8(after[6]) << 16 | quint32(quint8(after[7])) << 24;
    // The RIFF size leaves out its own 8 header bytes, so it has to grow with the inserted 38
    // bytes.
    QCOMPARE(riff, quint32(after.size() - 8));

    const QString notWav = makeFile("plain.bin", "NOTRIFF-NOTWAVE-data");
    QVERIFY(!utool::inject_wav_riff_info(notWav, "abc"));
    QFile g(notWav);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), QByteArray("NOTRIFF-NOTWAVE-data"));
    // A valid WAV without any tag text is also answered with false.
    QVERIFY(!utool::inject_wav_riff_info(wav));
}

void TestMediaUtil::folderSizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "0.00 B";
    QTest::newRow("1023") << qint64(1023) << "1023.00 B";
    QTest::newRow("1024") << qint64(1024) << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    // The unit is picked before rounding: 1048575 is below 1024 * 1024, so it stays in KB, and
    // 1023.999 is then rounded to 1024.00.
    QTest::newRow("1048575") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
}

void TestMediaUtil::folderSizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(getFolderSizeThread::format_size(static_cast<double>(bytes)), text);
    // The same total spread over nested files, plus links that must not count twice or follow out.
    const QString root = dir.filePath(QStringLiteral("size_") + QTest::currentDataTag());
    QDir().mkpath(root + "/sub/deep");
    makeFile(QDir(dir.path()).relativeFilePath(root + "/sub/deep/a.bin"), QByteArray(bytes / 2, 'a'));
    // Subtracting the half keeps odd totals exact: 1023 becomes 511 in the nested file and 512 in
    // the hidden one.
    makeFile(QDir(dir.path()).relativeFilePath(root + "/.hidden"), QByteArray(bytes - bytes / 2, 'b'));
    makeFile("outside/big.bin", QByteArray(5000, 'c'));
    // If the link were followed, the 5000 bytes behind it would turn the empty row into 4.88 KB.
    QFile::link(dir.filePath("outside"), root + "/linked_dir");
    QCOMPARE(getFolderSizeThread::_get_dir_size(root), text);
}

void TestMediaUtil::encoderChoice_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    // A fake ffmpeg: "-encoders" lists all three; the trial encode passes only for the named encoder.
    const QByteArray lister = "case \"$1\" in -encoders) echo ' V....D h264_nvenc'; echo ' V....D h264_qsv';"
                              " echo ' V....D h264_amf'; exit 0;; esac\n";
    QTest::newRow("listed but none opens") << lister + "exit 1\n" << "libx264";
    // The loop goes through all arguments, so the trial succeeds wherever the encoder name stands
    // in the command.
    QTest::newRow("qsv opens") << lister + "for a; do [ \"$a\" = h264_qsv ] && exit 0; done; exit 1\n" << "h264_qsv";
    // Here each trial would succeed, so the result shows that nvenc is tried before the others.
    QTest::newRow("nvenc opens first") << lister + "exit 0\n" << "h264_nvenc";
    QTest::newRow("ffmpeg fails") << QByteArray("exit 3\n") << "libx264";
}

void TestMediaUtil::encoderChoice()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    // The engine's ffmpeg folder takes precedence over PATH.
    const QString engine = dir.filePath(QStringLiteral("engine_") + QTest::currentDataTag());
    QDir().mkpath(engine + "/ffmpeg");
    QFile f(engine + "/ffmpeg/ffmpeg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + script);
    // Must be closed before it is run: the text has to reach the disk, and Linux refuses to
    // execute a file that is open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    appglobal.servicedir = engine;
    const VideoEncoder chosen = utool::get_hw_video_encoder();
    // Cleared before the comparisons, since a failing QCOMPARE returns at once and would leave
    // this folder set for the next row.
    appglobal.servicedir.clear();
    QCOMPARE(chosen.name, expected);
    QCOMPARE(chosen.args.last(), QString("#cqtihuan#"));
    QCOMPARE(chosen.args.mid(0, 4), (QStringList{"-c:v", expected, "-pix_fmt", "yuv420p"}));
}

QTEST_GUILESS_MAIN(TestMediaUtil)
#include "tst_mediautil.moc"
