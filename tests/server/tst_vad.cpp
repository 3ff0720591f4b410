// The voice-activity job against the stand-in engine.
#include "engine/enginefixture.h"
#include "server/engine/vadthread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
            QTest::qWait(1500);
            t.stop();
            QVERIFY(t.wait(3000));
        }
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(done.first().at(1).toString(), expected);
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
        t.video_path = video.isEmpty() ? video : tmp.filePath(video);
        t.audio_path_16k = copy;
        t.video_clip_json = tmp.filePath(QString("kept_%1.json").arg(QTest::currentDataTag()));
        QSignalSpy done(&t, &VadThread::run_done);
        t.start();
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toString(), t.video_clip_json);
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(t.audio_path_16k, copy);
    }

    void unreadableVideoIsAConversionFailure()
    {
        QObject page;
        VadThread t(&page);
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
