// The dubbing job against the stand-in speech server as a real child process.
#include "engine/enginefixture.h"
#include "server/refaudio.h"
#include "server/ttsthread.h"
#include "utils/mediautil.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace enginefixture;

namespace {

srt_row make_row(int row, const QString &translation, const QString &start = "00:00:00,000",
                 const QString &end = "00:00:01,000")
{
    srt_row r;
    r.row = row;
    r.start = start;
    r.end = end;
    r.text = translation;
    r.translation = translation;
    r.has_dub_keys = true;
    return r;
}

bool port_answers(int port)
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(port));
    return s.waitForConnected(500);
}

struct EnvGuard {
    QList<QByteArray> names;
    void set(const QByteArray &name, const QByteArray &value)
    {
        qputenv(name.constData(), value);
        names << name;
    }
    ~EnvGuard()
    {
        for (const auto &n : names)
            qunsetenv(n.constData());
    }
};

}  // namespace

class TestTts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString voiceA, voiceB;

    QString newDraft() { return enginefixture::newDraft(tmp.path()); }

    struct Spies {
        QSignalSpy error, ing, success, stop, itemOk, itemError, progress;
        explicit Spies(TTSThread &t)
            : error(&t, &TTSThread::run_error_message), ing(&t, &TTSThread::run_ing_message),
              success(&t, &TTSThread::run_success), stop(&t, &TTSThread::run_stop),
              itemOk(&t, &TTSThread::run_item_success), itemError(&t, &TTSThread::run_item_error),
              progress(&t, &TTSThread::run_progress)
        {
        }
    };

    static void runJob(TTSThread &t)
    {
        t.start();
        QVERIFY(t.wait(180000));
        QCoreApplication::processEvents();
    }

    void voiceJob(TTSThread &t, const QStringList &texts)
    {
        t.srt_data_list.clear();
        for (int i = 0; i < texts.size(); ++i)
            t.srt_data_list << make_row(i, texts[i]);
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "voice"}};
        t.select_voice = {{"wavpath16k", voiceA}};
        t.payload.insert("select_backend", "cpu");
    }

private slots:
    void initTestCase()
    {
        useStandinEngine();
        const QString raw = tmp.filePath("raw.wav");
        voiceA = tmp.filePath("voiceA16k.wav");
        voiceB = tmp.filePath("voiceB16k.wav");
        QVERIFY(makeSpeech(raw, "this is my voice") && to16k(raw, voiceA));
        QVERIFY(makeSpeech(raw, "another voice here") && to16k(raw, voiceB));
    }

    void rowsBecomeClipsAndOneMergedTrack()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        voiceJob(t, {"hello there", "good morning to you"});
        Spies s(t);
        runJob(t);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
        QCOMPARE(s.itemOk.size(), 2);
        double sum = 0;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(s.itemOk[i].at(0).toInt(), i);
            const QString clip = s.itemOk[i].at(1).toString();
            QVERIFY(clip.startsWith(draft + "/success_cut/") && clip.endsWith(".wav"));
            QCOMPARE(t.srt_data_list[i].successpath.value_or(QString()), clip);
            const auto [ok, seconds] = utool::get_wav_duration(clip);
            QVERIFY(ok && seconds > 0.3);
            sum += seconds;
        }
        QCOMPARE(s.progress.last().first().toInt(), 100);
        QCOMPARE(s.success.size(), 1);
        const QString merged = s.success.first().first().toString();
        QCOMPARE(QFileInfo(merged).absolutePath(), draft);
        const auto [ok, seconds] = utool::get_wav_duration(merged);
        QVERIFY(ok && std::abs(seconds - sum) < 0.05);
        // The server got a free port, answered, and is gone with the job.
        QVERIFY(t.port != 8088);
        QVERIFY(!t.server_state);
        QVERIFY(!port_answers(t.port));
        QVERIFY(s.ing.contains(QVariantList{QString("正在启动配音模型··")}));
    }

    void emptyJobStartsNoServer()
    {
        TTSThread t(nullptr, newDraft());
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("没有可配音的内容"));
        QCOMPARE(t.port, 8088);
    }

    void serverThatFailsIsReportedOnceAfterTwoAttempts_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exits") << QByteArray("crash")
                               << "启动配音服务失败：\naudio-server 启动失败，进程已提前退出，退出码: 1";
        QTest::newRow("never healthy") << QByteArray("noout") << "启动配音服务失败：\n❌ audio-server 在 2 秒内未能响应 HTTP 请求！";
    }

    void serverThatFailsIsReportedOnceAfterTwoAttempts()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, expected);
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", mode);
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        TTSThread t(nullptr, newDraft());
        t.ready_timeout = 2;
        voiceJob(t, {"hello"});
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), expected);
        QCOMPARE(s.ing.count(QVariantList{QString("正在启动配音模型··")}), 2);
        QCOMPARE(s.itemOk.size(), 0);
        QVERIFY(!t.server_state);
        QVERIFY(!port_answers(t.port));
    }

    void refusedRowIsReportedAndNoMergedTrack()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        t.srt_data_list = {make_row(0, "first row"), make_row(1, "second row")};
        t.srt_data_list[0].voices = ojson::Value::object({{"wavpath16k", voiceA}});
        t.srt_data_list[1].voices = ojson::Value::object({{"wavpath16k", tmp.filePath("missing.wav")}});
        t.srt_data_list[1].successpath = voiceB;  // a clip of an earlier text
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "roles"}};
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 1);
        QCOMPARE(s.itemError.size(), 1);
        QCOMPARE(s.itemError.first().at(0).toInt(), 1);
        // The server's own names do not reach the user.
        const QString reason = s.itemError.first().at(1).toString();
        QVERIFY2(reason.startsWith("vivivud (vesk.audio): voice_ref not found"), qPrintable(reason));
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("有 1 行配音失败，未生成合并音频"));
        QCOMPARE(t.srt_data_list[1].successpath.value_or("x"), QString());
    }

    void equalTextsWithOtherVoicesKeepTheirOwnClips()
    {
        TTSThread t(nullptr, newDraft());
        t.srt_data_list = {make_row(0, "same words"), make_row(1, "same words")};
        t.srt_data_list[0].voices = ojson::Value::object({{"wavpath16k", voiceA}});
        t.srt_data_list[1].voices = ojson::Value::object({{"wavpath16k", voiceB}});
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "roles"}};
        t._is_hebing_audio = false;
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 2);
        QVERIFY(s.itemOk[0].at(1).toString() != s.itemOk[1].at(1).toString());
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 0);
    }

    void stopWhileDubbingEndsWithStopAndNoTrack()
    {
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", "slow");
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        env.set("VESK_ENGINE_SLOW_MS", "1500");
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"one", "two", "three", "four"});
        Spies s(t);
        t.start();
        QTRY_VERIFY_WITH_TIMEOUT(s.itemOk.size() >= 1, 60000);
        t.stop();
        QVERIFY(t.wait(20000));
        QCoreApplication::processEvents();
        QCOMPARE(s.stop.size(), 1);
        QVERIFY(s.itemOk.size() < 4);
        QCOMPARE(s.success.size(), 0);
        QVERIFY(!port_answers(t.port));
    }

    void stopWithoutJobOnlyReportsStop()
    {
        TTSThread t(nullptr, newDraft());
        Spies s(t);
        t.stop();
        QCOMPARE(s.stop.size(), 1);
        QCOMPARE(s.error.size(), 0);
    }

    void unsupportedModeStopsTheServerAgain()
    {
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"hello"});
        t.tts_type = {{"name", "karaoke"}};
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("不支持的配音方式"));
        QVERIFY(t.port != 8088);
        QVERIFY(!port_answers(t.port));
    }

    void keysOfOneJobDoNotLeakIntoTheNext()
    {
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"hello"});
        t.emo_json = {{"index", 3}, {"emotion_text", "happy"}, {"emotion_alpha", 0.6}};
        t._is_hebing_audio = false;
        runJob(t);
        QCOMPARE(t.payload.value("emotion_text").toString(), QString("happy"));
        t.get_tts_data_list = t.srt_data_list;
        t.emo_json = {};
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 1);
        QStringList keys;
        for (const auto &m : t.payload.members())
            keys << m.first;
        QCOMPARE(keys, (QStringList{"select_backend", "voice_ref"}));
    }

    void cloneModeCutsTheSourcePerRow()
    {
        const QString draft = newDraft();
        const QString video = tmp.filePath("speaker.wav");
        QVERIFY(makeSpeech(video, "one two three four five six seven eight nine ten"));
        TTSThread t(nullptr, draft);
        t.srt_data_list = {make_row(0, "first", "00:00:00,000", "00:00:01,500"),
                           make_row(1, "second", "00:00:01,500", "00:00:03,000")};
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "clone"}};
        t.video_path = video;
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 2);
        QCOMPARE(t.tts_type.value("clone_path").toString(), draft + "/video_audio_path.wav");
        const auto [ok, seconds] = utool::get_wav_duration(draft + "/clone_cut/1.wav");
        QVERIFY(ok && std::abs(seconds - 1.5) < 0.01);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("comma") << "00:01:02,500" << qint64(62500);
        QTest::newRow("point") << "00:00:05.250" << qint64(5250);
        QTest::newRow("short fields") << "1:2:3" << qint64(3723000);
        QTest::newRow("truncated product") << "00:00:01,001" << qint64(1000);
        QTest::newRow("two fields") << "01:02,500" << qint64(-1);
        QTest::newRow("four fields") << "00:00:01:02" << qint64(-1);
        QTest::newRow("infinite hours") << "inf:0:0" << qint64(-1);
        QTest::newRow("not a number") << "nan:00:00" << qint64(-1);
        QTest::newRow("beyond 64 bits") << "1e300:00:00,000" << qint64(-1);
        QTest::newRow("large but countable") << "1000000:00:00" << qint64(3600000000000);
    }

    void timeTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QCOMPARE(refaudio::time_to_ms(text).value_or(-1), ms);
    }

    void cropStopsAtTheRecordingsEnd()
    {
        const QString src = tmp.filePath("tone3s.wav");
        QVERIFY(makeLavfi(src, "sine=f=440:d=3", 44100, 2));
        const QString out = tmp.filePath("cut");
        const QList<srt_row> rows{make_row(0, "a", "00:00:00,500", "00:00:01,000"),
                                  make_row(1, "b", "00:00:02,500", "00:00:09,000"),
                                  make_row(2, "c", "00:00:05,000", "00:00:06,000")};
        QVERIFY(refaudio::crop_and_resample(rows, src, out));
        const double expected[] = {0.5, 0.5, 0.0};
        for (int k = 0; k < 3; ++k) {
            SF_INFO info{};
            SNDFILE *f = sf_open(QFile::encodeName(out + QString("/%1.wav").arg(k)).constData(), SFM_READ, &info);
            QVERIFY(f);
            sf_close(f);
            QCOMPARE(info.samplerate, 16000);
            QCOMPARE(info.channels, 2);
            QCOMPARE(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
            QVERIFY(std::abs(double(info.frames) / 16000 - expected[k]) < 0.002);
        }
        QVERIFY(!refaudio::crop_and_resample({make_row(0, "a", "01:02,500", "00:00:01,000")}, src, out));
        QVERIFY(!refaudio::crop_and_resample({make_row(0, "a", "00:00:00,000", "1e300:00:00,000")}, src, out));
        QVERIFY(refaudio::crop_and_resample({}, src, tmp.filePath("empty/cut")));
        QVERIFY(QFileInfo(tmp.filePath("empty/cut")).isDir());
    }

    void resamplesTooFewFramesToNothing()
    {
        const float one = 0.5f;
        QVERIFY(refaudio::resample(&one, 1, 1, 48000, 16000).empty());
        // 44101 frames at 44.1 kHz: the second second holds one frame, a clip of no frames at 16 kHz.
        const QString src = tmp.filePath("one_frame_over.wav");
        refaudio::WavWriter(src, 44100, 1, SF_FORMAT_PCM_16).write(std::vector<float>(44101, 0.25f));
        const QString out = tmp.filePath("cut_one_frame");
        QVERIFY(refaudio::crop_and_resample({make_row(0, "a", "00:00:01,000", "00:00:02,000")}, src, out));
        const auto clip = refaudio::read_sound(out + "/0.wav");
        QVERIFY(clip);
        QCOMPARE(clip->rate, 16000);
        QVERIFY(clip->samples.empty());
    }
};

QTEST_GUILESS_MAIN(TestTts)
#include "tst_tts.moc"
