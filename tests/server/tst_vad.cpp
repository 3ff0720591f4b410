// The voice-activity job against the stand-in engine.
#include "engine/enginefixture.h"
#include "server/engine/vadthread.h"
#include "support/processtree.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace enginefixture;

class TestVad : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;

private slots:
    void initTestCase() { useStandinEngine(); }

    void twoTonesGiveTwoSegments()
    {
        const QString video = tmp.filePath("tones.wav");
        QVERIFY(makeLavfi(video, twoTonesGraph(), 44100, 2));
        QObject page;
        VadThread t(&page);
        t.video_path = video;
        t.audio_path_16k = tmp.filePath("16k_audio_path.wav");
        t.video_clip_json = tmp.filePath("video_clip_json.json");
        // An earlier run's file is replaced by this run's result.
        QFile stale(t.video_clip_json);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Valid JSON with no segments: if it were left in place, the count below would be 0 and
        // not 2.
        stale.write("{\"segments\": []}");
        stale.close();
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), true);
        QFile f(t.video_clip_json);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray segs = QJsonDocument::fromJson(f.readAll()).object().value("segments").toArray();
        QCOMPARE(segs.size(), 2);
        // Positions are sample numbers at 16 kHz, so the first tone starts near 16000, one second
        // in, and the second ends near 64000, four seconds in. The tolerance of 0.05 seconds is
        // 800 samples.
        QVERIFY(std::abs(segs[0].toObject().value("start_sample").toDouble() / 16000 - 1.0) < 0.05);
        QVERIFY(std::abs(segs[1].toObject().value("end_sample").toDouble() / 16000 - 4.0) < 0.05);
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("stopEarly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file") << QByteArray("noout") << false << "检测人声失败，请检查视频是否有人声。";
        QTest::newRow("stopped while silent") << QByteArray("silent") << true << "任务已停止";
    }

    void outcomes()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, stopEarly);
        QFETCH(QString, expected);
        qputenv("VESK_ENGINE_FAIL", mode);
        // Much longer than the three seconds a stopped run is given below, so a run that merely
        // waited for a slow engine would miss that limit.
        qputenv("VESK_ENGINE_SLOW_MS", "10000");
        const QString video = tmp.filePath("tones2.wav");
        QVERIFY(makeLavfi(video, twoTonesGraph(), 16000, 1));
        QObject page;
        VadThread t(&page);
        t.video_path = video;
        t.audio_path_16k = tmp.filePath(QString("o_%1.wav").arg(QTest::currentDataTag()));
        t.video_clip_json = tmp.filePath(QString("o_%1.json").arg(QTest::currentDataTag()));
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        if (stopEarly) {
            // Gives the run time to get past its preparation before the stop.
            QTest::qWait(1500);
            t.stop();
            QVERIFY(t.wait(3000));
        }
        // Returns at once for a run that was stopped and has already ended; the other case does
        // its waiting here.
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(done.first().at(1).toString(), expected);
    }

    // A re-run whose engine leaves no fresh result fails, and the earlier run's segments file
    // stays as it was (the draft still says detected); nothing partial is left beside it.
    void rerunReportsOnlyItsOwnResult_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file") << QByteArray("noout") << false << "检测人声失败，请检查视频是否有人声。";
        QTest::newRow("empty file") << QByteArray("empty") << false << "检测人声失败，请检查视频是否有人声。";
        QTest::newRow("engine crashed") << QByteArray("crash") << false << "引擎异常终止";
        QTest::newRow("stopped") << QByteArray("silent") << true << "任务已停止";
    }

    void rerunReportsOnlyItsOwnResult()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, stop);
        QFETCH(QString, expected);
        const QString folder = tmp.filePath(QString("rerun_%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + "/16k_audio_path.wav";
        // The copy is made beforehand and no video is set, so both runs analyse the same sound
        // without converting anything.
        QVERIFY(makeLavfi(copy, twoTonesGraph(), 16000, 1));
        QObject page;
        VadThread t(&page);
        t.audio_path_16k = copy;
        t.video_clip_json = folder + "/video_clip_json.json";
        // Watches both runs: entry 0 belongs to the first, entry 1 to the second.
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        QVERIFY(t.wait(60000));
        QFile first(t.video_clip_json);
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray earlier = first.readAll();
        first.close();
        // An empty file would make the comparison after the second run meaningless.
        QVERIFY(!earlier.isEmpty());

        // Set after the first run, which has to succeed and leave the file that the second must
        // not touch.
        qputenv("VESK_ENGINE_FAIL", mode);
        qputenv("VESK_ENGINE_SLOW_MS", "20000");
        t.start();
        // wait(50) tells whether the run has ended, so the request is repeated about every 50
        // milliseconds for up to half a minute.
        if (stop)  // asked again until the run has taken it
            QVERIFY(QTest::qWaitFor([&] { t.stop(); return t.wait(50); }, 30000));
        QVERIFY(t.wait(60000));
        qunsetenv("VESK_ENGINE_FAIL");
        qunsetenv("VESK_ENGINE_SLOW_MS");
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 2);
        QCOMPARE(done.at(0).at(0).toBool(), true);
        QCOMPARE(done.at(1).at(0).toBool(), false);
        QVERIFY2(done.at(1).at(1).toString().startsWith(expected), qPrintable(done.at(1).at(1).toString()));
        QFile kept(t.video_clip_json);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // entryList() sorts by name, which fixes the order expected here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"16k_audio_path.wav", "video_clip_json.json"}));
    }

    // A stop while the sound is being converted ends the conversion and is reported as a stop; no
    // partial copy is left under the draft's name for a later run to take as made.
    void stopWhileConvertingLeavesNoCopy()
    {
        const QString folder = tmp.filePath("convert_stop");
        QVERIFY(QDir().mkpath(folder));
        const QString pipe = testsupport::makeSilentPipe(folder + "/source.wav");
        QVERIFY(!pipe.isEmpty());
        QObject page;
        VadThread t(&page);
        t.video_path = pipe;
        t.audio_path_16k = folder + "/16k_audio_path.wav";
        t.video_clip_json = folder + "/video_clip_json.json";
        QSignalSpy done(&t, &VadThread::run_done);
        // Set by the feeder and read by the test's thread, hence atomic.
        std::atomic_bool fed{false};
        // Feeds a WAV header and six seconds of sound, then nothing more while the pipe stays open.
        std::thread feeder([&] {
            QFile writer(pipe);
            if (!writer.open(QIODevice::WriteOnly))
                return;
            // The size fields hold 0x7fffffff, so the header promises far more sound than will
            // come and the reader keeps waiting for it. Lengths are passed explicitly because the
            // data is binary.
            QByteArray wav("RIFF\xff\xff\xff\x7fWAVEfmt ", 16);
            // Little-endian fields of the fmt chunk: 16 bytes long, PCM, one channel, 0x3e80 =
            // 16000 samples a second, 0x7d00 = 32000 bytes a second, 2 bytes a frame, 16 bits. The
            // cast on 0x80 is needed where char is signed, as braces allow no narrowing.
            const char fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, char(0x80), char(0x3e), 0, 0, 0, char(0x7d), 0, 0, 2, 0, 16, 0};
            wav.append(fmt, sizeof fmt);
            wav.append("data\xff\xff\xff\x7f", 8);
            // 96000 samples at 16 kHz are six seconds. Twenty samples at 16384 and twenty at
            // -16384 make a square wave of 400 Hz. The length 2 is required, since each pair
            // starts with a zero byte that would end a C string.
            for (int i = 0; i < 96000; ++i)
                wav.append(i % 40 < 20 ? "\x00\x40" : "\x00\xc0", 2);
            writer.write(wav);
            writer.flush();
            fed = true;
            // Returning would close the writing end, and the conversion would see the end of its
            // input and could finish. The pipe is therefore held open until the job's thread has
            // ended.
            while (t.isRunning() || !fed)
                QThread::msleep(20);
        });
        t.start();
        QTRY_VERIFY_WITH_TIMEOUT(fed.load(), 10000);
        // Time for the conversion to use up what was written and wait for more; the next check
        // makes sure that it has not ended by itself.
        QTest::qWait(500);
        QVERIFY(t.isRunning());
        t.stop();
        QVERIFY(t.wait(5000));
        // Joined after the job has ended, because the feeder's loop lasts as long as the job runs.
        // A std::thread destroyed without a join would terminate the program.
        feeder.join();
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toString(), QString("任务已停止"));
        // The System filter makes special files such as the pipe appear as well, so the pipe is
        // taken off the list before comparing.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll("source.wav");
        QCOMPARE(left, QStringList());
    }

    // Without a video to compare with, the draft's existing 16 kHz copy is analysed as it is.
    void existingCopyServesWithoutAVideo_data()
    {
        QTest::addColumn<QString>("video");
        QTest::newRow("no video path") << QString();
        QTest::newRow("video moved") << "moved.mp4";
    }

    void existingCopyServesWithoutAVideo()
    {
        QFETCH(QString, video);
        const QString copy = tmp.filePath(QString("kept_%1.wav").arg(QTest::currentDataTag()));
        QVERIFY(makeLavfi(copy, twoTonesGraph(), 16000, 1));
        QObject page;
        VadThread t(&page);
        // An empty path stays empty; joined to the temporary folder it would name a folder that
        // exists.
        t.video_path = video.isEmpty() ? video : tmp.filePath(video);
        t.audio_path_16k = copy;
        t.video_clip_json = tmp.filePath(QString("kept_%1.json").arg(QTest::currentDataTag()));
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        // Checked before the success flag, so that a failure shows its message in the test output.
        QCOMPARE(done.first().at(1).toString(), t.video_clip_json);
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(t.audio_path_16k, copy);
    }

    void unreadableVideoIsAConversionFailure()
    {
        QObject page;
        VadThread t(&page);
        // Neither the video nor a 16 kHz copy exists, so there is nothing to fall back on, unlike
        // the moved video above whose copy is still there.
        t.video_path = tmp.filePath("missing.mp4");
        t.audio_path_16k = tmp.filePath("none16k.wav");
        t.video_clip_json = tmp.filePath("none.json");
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        QVERIFY(t.wait(30000));
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toString(), QString("音频文件转换16k失败"));
    }
};

QTEST_GUILESS_MAIN(TestVad)
#include "tst_vad.moc"
