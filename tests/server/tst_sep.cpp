// Vocal separation against the stand-in engine: 60 s pieces, progress, reuse only from the same source.
#include "config/appglobal.h"
#include "engine/enginefixture.h"
#include "server/engine/septhread.h"
#include "utils/media/mediautil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

class TestSep : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString longInput;

    // Pieces the engine was started on, from the arguments a recording engine logged.
    static QStringList startedPieces(const QString &log)
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList pieces;
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
            if (line.endsWith(".wav") && line.contains("/sep_chunks/"))
                pieces << QFileInfo(line).fileName();
        return pieces;
    }

    // The long input separated by an engine that logs its arguments; returns the log.
    QString withRecordingEngine(SepThread &sep, const QString &name)
    {
        const QString log = tmp.filePath(name + "_args.txt");
        sep.cli_path = recordingCli(tmp.filePath(name + "_engine"), log, {}, true);
        sep.audio_file = longInput;
        sep.sep_back = tmp.filePath(name + "_back.wav");
        sep.sep_voice = tmp.filePath(name + "_voice.wav");
        return log;
    }

    static QStringList workFolders()
    {
        return QDir(*utils_app.temppath).entryList({"job_*"}, QDir::Dirs);
    }

private slots:
    void initTestCase()
    {
        useStandinEngine();
        appglobal.backend = "cpu";  // one piece at a time
        longInput = tmp.filePath("long.wav");
        QVERIFY(makeLavfi(longInput, "sine=f=300:d=150", 44100, 2));
    }

    void longInputGoesInPiecesWithProgress()
    {
        SepThread sep;
        sep.audio_file = longInput;
        sep.sep_back = tmp.filePath("audio_sep_back.wav");
        sep.sep_voice = tmp.filePath("audio_sep_voice.wav");
        QSignalSpy progress(&sep, &SepThread::run_progress);
        QSignalSpy ing(&sep, &SepThread::run_ing_message);
        const QVariantMap res = sep.run_sep();
        QCOMPARE(res.value("success").toString(), QString("人声分离已完成"));
        QList<int> percents;
        for (const auto &args : progress)
            percents << args.first().toInt();
        QCOMPARE(percents, (QList<int>{33, 66, 100}));
        QVERIFY(ing.contains(QVariantList{QString("人声分离进度:33.33%")}));
        for (const QString &track : {sep.sep_back, sep.sep_voice}) {
            const auto [ok, seconds] = utool::get_wav_duration(track);
            QVERIFY(ok && std::abs(seconds - 150.0) < 0.05);
        }
    }

    void tracksAreReusedOnlyFromTheSameSource()
    {
        const QString source = tmp.filePath("short.wav");
        QVERIFY(makeLavfi(source, "sine=f=500:d=3", 44100, 2));
        SepThread sep;
        sep.audio_file = source;
        sep.sep_back = tmp.filePath("short_back.wav");
        sep.sep_voice = tmp.filePath("short_voice.wav");
        QCOMPARE(sep.run_sep().value("success").toString(), QString("人声分离已完成"));
        QCOMPARE(sep.run_sep().value("success").toString(), QString("使用已缓存的分离音频"));
        QVERIFY(makeLavfi(source, "sine=f=500:d=5", 44100, 2));
        QCOMPARE(sep.run_sep().value("success").toString(), QString("人声分离已完成"));
        const auto [ok, seconds] = utool::get_wav_duration(sep.sep_voice);
        QVERIFY(ok && std::abs(seconds - 5.0) < 0.05);
    }

    // A relative name such as "data:x.wav" must reach ffmpeg as a file, not as a protocol or an option.
    void conversionTakesRelativeNamesAsFiles()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        QVERIFY(makeLavfi(tmp.filePath("data:in.wav"), "sine=f=400:d=1", 16000, 1));
        const auto [ok, out] = SepThread::convert_audio_to_44100("data:in.wav", "-out.wav");
        QDir::setCurrent(before);
        QVERIFY2(ok, qPrintable(out));
        QVERIFY(QFileInfo(tmp.filePath("-out.wav")).size() > 44);
    }

    // An engine that cannot be started is an error of the job, reported with its own text.
    void engineThatCannotStartReportsItsError()
    {
        const QString source = tmp.filePath("nostart.wav");
        QVERIFY(makeLavfi(source, "sine=f=500:d=2", 44100, 2));
        SepThread sep;
        sep.cli_path = tmp.filePath("missing/vesk_cli");
        sep.audio_file = source;
        sep.sep_back = tmp.filePath("nostart_back.wav");
        sep.sep_voice = tmp.filePath("nostart_voice.wav");
        const QString error = sep.run_sep().value("error").toString();
        QVERIFY2(error.endsWith("missing/vesk_cli"), qPrintable(error));
        QVERIFY(error.size() <= 100);
    }

    void poolSizeFollowsGpuMemory_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("gpusize");
        QTest::addColumn<int>("threads");
        QTest::newRow("cpu") << "cpu" << 24 << 1;
        QTest::newRow("no size") << "cuda" << 0 << 1;
        QTest::newRow("7 GB") << "cuda" << 7 << 1;
        QTest::newRow("8 GB") << "cuda" << 8 << 2;
        QTest::newRow("12 GB") << "cuda" << 12 << 3;
        QTest::newRow("24 GB") << "cuda" << 24 << 6;
        QTest::newRow("40 GB") << "cuda" << 40 << 8;
    }

    void poolSizeFollowsGpuMemory()
    {
        QFETCH(QString, backend);
        QFETCH(int, gpusize);
        QFETCH(int, threads);
        QCOMPARE(SepThread::pool_size(backend, gpusize), threads);
    }

    // A piece that writes nothing, crashes after writing part of its output, or exits normally with
    // output shorter than itself fails the job, which writes and records no tracks; the next run
    // separates anew instead of reusing anything.
    void failedPieceLeavesNothingToReuse_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("no output") << QByteArray("noout");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("short output") << QByteArray("short");
    }

    void failedPieceLeavesNothingToReuse()
    {
        QFETCH(QByteArray, mode);
        const QString source = tmp.filePath("stereo20.wav");
        if (!QFileInfo::exists(source))
            QVERIFY(makeLavfi(source, "sine=f=300:d=20", 44100, 2));
        SepThread sep;
        sep.audio_file = source;
        sep.sep_back = tmp.filePath("fail_" + mode + "_back.wav");
        sep.sep_voice = tmp.filePath("fail_" + mode + "_voice.wav");
        qputenv("VESK_ENGINE_FAIL", mode);
        const QVariantMap failed = sep.run_sep();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(failed.value("error").toString(), QString("部分音频片段人声分离失败"));
        for (const QString &track : {sep.sep_voice, sep.sep_back}) {
            QVERIFY(!QFileInfo::exists(track));
            QVERIFY(!QFileInfo::exists(track + ".source.json"));
        }
        QCOMPARE(sep.run_sep().value("success").toString(), QString("人声分离已完成"));
        const auto [ok, seconds] = utool::get_wav_duration(sep.sep_voice);
        QVERIFY(ok && std::abs(seconds - 20.0) < 0.05);
    }

    // One engine process at a time: the first piece fails while the other two wait, and those two
    // are still separated before the job reports the failure.
    void queuedPiecesRunAfterOneFails()
    {
        SepThread sep;
        const QString log = withRecordingEngine(sep, "queued");
        qputenv("VESK_ENGINE_FAIL", "crash");
        qputenv("VESK_ENGINE_FAIL_INPUT", "chunk_0000");
        const QVariantMap res = sep.run_sep();
        qunsetenv("VESK_ENGINE_FAIL");
        qunsetenv("VESK_ENGINE_FAIL_INPUT");
        QCOMPARE(res.value("error").toString(), QString("部分音频片段人声分离失败"));
        QCOMPARE(startedPieces(log), (QStringList{"chunk_0000.wav", "chunk_0001.wav", "chunk_0002.wav"}));
        QVERIFY(!QFileInfo::exists(sep.sep_voice));
    }

    // A stop while later pieces wait: they start no engine, and the job ends once the running piece
    // prints its next line, with its work folder gone.
    void stopWhilePiecesAreQueued()
    {
        SepThread sep;
        const QString log = withRecordingEngine(sep, "stop");
        QSignalSpy error(&sep, &SepThread::run_error_message);
        qputenv("VESK_ENGINE_FAIL", "slow");
        qputenv("VESK_ENGINE_SLOW_MS", "100");
        sep.start();
        QTRY_VERIFY_WITH_TIMEOUT(!startedPieces(log).isEmpty(), 30000);
        sep.stop();
        QVERIFY(sep.wait(5000));  // a piece of 60 blocks at 100 ms would run for 6 s
        QCoreApplication::processEvents();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.first().first().toString(), QString("任务已停止"));
        QCOMPARE(startedPieces(log), QStringList{"chunk_0000.wav"});
        QVERIFY(!QFileInfo::exists(sep.sep_voice));
        QCOMPARE(workFolders(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSep)
#include "tst_sep.moc"
