// Short-sample transcription against the stand-in engine.
#include "engine/enginefixture.h"
#include "server/engine/asrsmalltextthread.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

class TestAsrSmall : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString speech;

    static void runJob(AsrSmallTextThread &t)
    {
        t.start();
        QVERIFY(t.wait(60000));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        useStandinEngine();
        speech = tmp.filePath("sample.wav");
        QVERIFY(makeSpeech(speech, "hello world. this is a test of speech recognition."));
    }

    void sampleGivesItsTextWithoutLanguageArgument()
    {
        const QString log = tmp.filePath("args.txt");
        const QString saved = *utils_app.serverdir;
        // Switched before the job object is built and put back only after the run, so the
        // recording engine is found whenever the job reads the folder. The checks come after the
        // restore, so a failing one cannot leave later tests on this engine.
        utils_app.serverdir = tmp.filePath("engine");
        recordingCli(*utils_app.serverdir, log);
        AsrSmallTextThread t;
        t.audio_path = speech;
        QSignalSpy done(&t, &AsrSmallTextThread::run_done);
        runJob(t);
        utils_app.serverdir = saved;
        QCOMPARE(done.size(), 1);
        QVERIFY(done.first().at(0).toBool());
        QVERIFY(!done.first().at(1).toString().trimmed().isEmpty());
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(f.readAll()).contains("--language"));
        // The job's temporary text file must be gone once its text has been delivered.
        QVERIFY(!QFileInfo::exists(t.temp_text_path));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unreadable sample") << QByteArray() << true << "音频文件转换16k失败";
        QTest::newRow("empty text") << QByteArray("empty") << false << "转写失败，没有内容";
        QTest::newRow("no text file") << QByteArray("noout") << false << "转写失败";
    }

    void failures()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, unreadable);
        QFETCH(QString, expected);
        qputenv("VESK_ENGINE_FAIL", mode);
        const QString junk = tmp.filePath("junk.wav");
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write("not audio");
        j.close();
        AsrSmallTextThread t;
        t.audio_path = unreadable ? junk : speech;
        QSignalSpy done(&t, &AsrSmallTextThread::run_done);
        runJob(t);
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), false);
        // Compared whole, because "转写失败" is also the beginning of the message for empty text and a
        // prefix check would confuse the two rows.
        QCOMPARE(done.first().at(1).toString(), expected);
    }

    void stopEndsTheEngine()
    {
        qputenv("VESK_ENGINE_FAIL", "silent");
        qputenv("VESK_ENGINE_SLOW_MS", "5000");
        AsrSmallTextThread t;
        t.audio_path = speech;
        QSignalSpy done(&t, &AsrSmallTextThread::run_done);
        t.start();
        QTest::qWait(1500);
        t.stop();
        QVERIFY(t.wait(5000));  // the silent engine alone would take far longer
        QCoreApplication::processEvents();
        qunsetenv("VESK_ENGINE_FAIL");
        // Both variables are cleared before the second run below, which would otherwise meet the
        // silent engine again.
        qunsetenv("VESK_ENGINE_SLOW_MS");
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toString(), QString("任务已停止"));
        // The next start on the same object runs normally.
        runJob(t);
        // The same spy goes from one signal to two. Success here shows that the earlier stop
        // request does not carry over into a new start.
        QCOMPARE(done.size(), 2);
        QVERIFY(done.last().at(0).toBool());
    }
};

QTEST_GUILESS_MAIN(TestAsrSmall)
#include "tst_asrsmall.moc"
