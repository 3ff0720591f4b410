// The dubbing job against the stand-in speech server as a real child process.
#include "json/orderedjson.h"
#include "support/envguard.h"
#include "engine/enginefixture.h"
#include "server/engine/refaudio.h"
#include "server/engine/ttsthread.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace enginefixture;

namespace {

// Text and translation get the same string, so a test need not care which of the two is spoken.
// The default span of one second serves jobs that do not cut a recording by time; the clone,
// emotion and crop tests pass their own times.
srtrow::srt_row make_row(int row, const QString &translation, const QString &start = "00:00:00,000",
                 const QString &end = "00:00:01,000")
{
    srtrow::srt_row r;
    r.row = row;
    r.start = start;
    r.end = end;
    r.text = translation;
    r.translation = translation;
    r.has_dub_keys = true;
    return r;
}

// A plain TCP connect within half a second counts as an answer. No HTTP request is sent, so true
// means that something listens on the port, not that the speech server is ready. The tests call it
// after a job to see that the child process is gone.
bool port_answers(int port)
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(port));
    return s.waitForConnected(500);
}

using testsupport::EnvGuard;

// Puts the engine folder elsewhere for one test and back afterwards.
struct ServerDirGuard {
    // Optional, so that a folder that was not set is put back as not set rather than as an empty
    // path. The initializer runs before the constructor's body, so it still reads the old value.
    std::optional<QString> saved = utils_app.serverdir;
    explicit ServerDirGuard(const QString &dir) { utils_app.serverdir = dir; }
    // Runs also when a failing check returns early from the test, so the next test finds the old
    // folder.
    ~ServerDirGuard() { utils_app.serverdir = saved; }
};

// An engine folder whose speech server appends each configuration it is given to log, then runs
// the stand-in.
QString configRecordingEngine(const QString &dir, const QString &log)
{
    QDir().mkpath(dir + "/cli/cpu");
    QFile f(dir + "/cli/cpu/vesk_server");
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/bash\ncat \"$2\" >> '" + log + "'\nexec '" + engineDir() + "/cli/cpu/vesk_server' \"$@\"\n").toUtf8());
    f.close();
    // A freshly written file is not executable, and without the owner's bit the job could not
    // start the script as a program.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return dir;
}

// An unreadable file counts as -1, which misses a fixed expected length: against 1.5 the gap is
// 2.5, far over the 0.01 allowed.
double seconds(const QString &wav)
{
    const auto [ok, s] = utool::get_wav_duration(wav);
    return ok ? s : -1;
}

}  // namespace

// Each job test fills a TTSThread's public fields as a caller would, attaches Spies, lets the
// thread run to its end and then compares the signals, the fields the job left behind and the
// files in the draft folder. The recordings are made once in initTestCase and shared; the draft,
// the thread and the spies belong to a single test. The last two tests call the refaudio functions
// directly, without a thread or a server.
class TestTts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    // voiceA and voiceB are 16 kHz reference voices, with different words so that they are
    // different files. speaker is the longer recording that clone and emotion jobs cut by row
    // times, so it has to last at least the three seconds twoSpans() covers.
    QString voiceA, voiceB, speaker;

    QString newDraft() { return enginefixture::newDraft(tmp.path()); }

    // A spy records only what is emitted after its construction, so this is made before the job
    // starts, or between two jobs to count the second alone. It is declared after the thread it
    // watches and is therefore destroyed first.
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
        // wait() blocks the calling thread, so whatever the job queued for it in the meantime is
        // delivered only by processEvents() afterwards. Three minutes is an upper bound, not an
        // expected duration.
        t.start();
        QVERIFY(t.wait(180000));
        QCoreApplication::processEvents();
    }

    // Rows are numbered from 0 in the order of the texts, and the item signals carry that number.
    // With no texts, just the voice, the mode and the backend are set; the emotion test uses it so
    // and puts in its own rows afterwards.
    void voiceJob(TTSThread &t, const QStringList &texts)
    {
        t.srt_data_list.clear();
        for (int i = 0; i < texts.size(); ++i)
            t.srt_data_list << make_row(i, texts[i]);
        // Taken from the finished list, after the loop. The results are read back from
        // srt_data_list, while get_tts_data_list says what to dub in this run; tests that run a
        // second job set it again first.
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "voice"}};
        t.select_voice = {{"wavpath16k", voiceA}};
        t.payload.insert("select_backend", "cpu");
    }

    // A clone job of the given rows with the speaker recording as the video's sound.
    void cloneJob(TTSThread &t, const QList<srtrow::srt_row> &rows)
    {
        t.srt_data_list = rows;
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "clone"}};
        t.video_path = speaker;
    }

private slots:
    // Qt Test calls it once before the tests and runs none of them if a check in it fails, so the
    // tests can rely on these recordings being there.
    void initTestCase()
    {
        useStandinEngine();
        const QString raw = tmp.filePath("raw.wav");
        voiceA = tmp.filePath("voiceA16k.wav");
        voiceB = tmp.filePath("voiceB16k.wav");
        // raw.wav is a step on the way and its path serves both voices, so the first must be
        // converted before the second is spoken into it.
        QVERIFY(makeSpeech(raw, "this is my voice") && to16k(raw, voiceA));
        QVERIFY(makeSpeech(raw, "another voice here") && to16k(raw, voiceB));
        speaker = tmp.filePath("speaker.wav");
        // Ten words make it long enough for both spans of twoSpans(). It keeps the format it was
        // made in, as an uploaded file would.
        QVERIFY(makeSpeech(speaker, "one two three four five six seven eight nine ten"));
    }

    // Two rows that cut the first three seconds of a recording.
    static QList<srtrow::srt_row> twoSpans()
    {
        // Not run as a test although it stands among the slots, since Qt Test runs slots that
        // return void. Both spans last 1.5 seconds, unlike the one second default of make_row, so
        // a cut of the right length must come from these times.
        return {make_row(0, "first", "00:00:00,000", "00:00:01,500"), make_row(1, "second", "00:00:01,500", "00:00:03,000")};
    }

    void rowsBecomeClipsAndOneMergedTrack()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        voiceJob(t, {"hello there", "good morning to you"});
        Spies s(t);
        // The merged track's name depends on the moment it was made, which the test cannot know.
        // The clock is read before and after the job to bound the search further down.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        runJob(t);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
        QCOMPARE(s.itemOk.size(), 2);
        double sum = 0;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(s.itemOk[i].at(0).toInt(), i);
            const QString clip = s.itemOk[i].at(1).toString();
            QVERIFY(clip.startsWith(draft + "/success_cut/") && clip.endsWith(".wav"));
            // The path announced by the signal and the one stored in the row must agree, since a
            // caller may use either.
            QCOMPARE(t.srt_data_list[i].successpath.value_or(QString()), clip);
            const auto [ok, seconds] = utool::get_wav_duration(clip);
            // The lower bound rules out a file that has a valid header but hardly any sound.
            QVERIFY(ok && seconds > 0.3);
            sum += seconds;
        }
        QCOMPARE(s.progress.last().first().toInt(), 100);
        QCOMPARE(s.success.size(), 1);
        const QString merged = s.success.first().first().toString();
        QCOMPARE(QFileInfo(merged).absolutePath(), draft);
        const auto [ok, seconds] = utool::get_wav_duration(merged);
        // The track is as long as its clips together, so nothing is put between them; 0.05 seconds
        // is allowed for the sum.
        QVERIFY(ok && std::abs(seconds - sum) < 0.05);
        // Named by the time it was made, written in the shortest form that reads back the same.
        bool named = false;
        // Tries each millisecond of the run. For example 1700000000250 divided by 1000.0 is
        // written as 1700000000.25, without a trailing zero, and the MD5 of that text is the
        // file's base name.
        for (qint64 ms = before; ms <= after && !named; ++ms)
            named = QFileInfo(merged).fileName() == utool::get_md5(ojson::float_repr(ms / 1000.0)) + ".wav";
        QVERIFY(named);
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
        // 8088 is the value the port holds before a server is started. Left unchanged, it shows
        // that the job ended before choosing a port; other tests rely on the same sign.
        QCOMPARE(t.port, 8088);
    }

    void serverThatFailsIsReportedOnceAfterTwoAttempts_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exits") << QByteArray("crash")
                               << "启动配音服务失败：\naudio-server 启动失败，进程已提前退出，退出码: 1";
        // The number in the text comes from ready_timeout, so it has to match the 2 set in the
        // test.
        QTest::newRow("never healthy") << QByteArray("noout") << "启动配音服务失败：\n❌ audio-server 在 2 秒内未能响应 HTTP 请求！";
    }

    void serverThatFailsIsReportedOnceAfterTwoAttempts()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, expected);
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", mode);
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        // The log is appended to, so each data row needs its own file; otherwise the second would
        // also count the first one's ports.
        const QString log = tmp.filePath("configs_" + mode + ".txt");
        // The argument is evaluated first: the recording script is written while the old engine
        // folder is still set, and only then does the guard switch to the new one.
        ServerDirGuard engine(configRecordingEngine(tmp.filePath("engine_" + mode), log));
        TTSThread t(nullptr, newDraft());
        // A server that never answers costs this long on each attempt, and the figure also appears
        // in the expected message.
        t.ready_timeout = 2;
        voiceJob(t, {"hello"});
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), expected);
        // The starting notice comes once per attempt, while the error comes once, after the last
        // one.
        QCOMPARE(s.ing.count(QVariantList{QString("正在启动配音模型··")}), 2);
        // The second attempt picked its port anew and wrote it into a new configuration.
        QFile configs(log);
        QVERIFY(configs.open(QIODevice::ReadOnly));
        QList<int> ports;
        // Captures the digits of the port entry in each logged configuration, so the number of
        // matches is the number of starts that reached the script.
        static const QRegularExpression port(R"("port": (\d+))");
        for (auto it = port.globalMatch(QString::fromUtf8(configs.readAll())); it.hasNext();)
            ports << it.next().captured(1).toInt();
        QCOMPARE(ports.size(), 2);
        QVERIFY(ports[0] != ports[1]);
        // The thread keeps the port of the last attempt, which is the one the check for a leftover
        // server below must ask.
        QCOMPARE(ports[1], t.port);
        QCOMPARE(s.itemOk.size(), 0);
        QVERIFY(!t.server_state);
        QVERIFY(!port_answers(t.port));
    }

    // A refusal concerns one row and not the job: row 0 still gets its clip, but the job then ends
    // with an error that counts the failed rows instead of a merged track with a gap.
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
        // Said in Chinese, with the server's words as the detail and its own names not reaching the user.
        const QString reason = s.itemError.first().at(1).toString();
        // Only the beginning is compared, as the engine's detail goes on after these words.
        QVERIFY2(reason.startsWith(QStringLiteral("配音引擎无法为这一行生成语音（引擎提示：vivivud (vesk.audio): voice_ref not found")),
                 qPrintable(reason));
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("有 1 行配音失败，未生成合并音频"));
        // The old clip must be cleared, or the row would keep sound that belongs to another text.
        // The fallback "x" tells a path that is set but empty, as expected here, from one that is
        // not set at all.
        QCOMPARE(t.srt_data_list[1].successpath.value_or("x"), QString());
    }

    // Text and times are equal in both rows and only the voice differs. If a clip were named by
    // its text alone, the second row would take over the first one's file.
    void equalTextsWithOtherVoicesKeepTheirOwnClips()
    {
        TTSThread t(nullptr, newDraft());
        t.srt_data_list = {make_row(0, "same words"), make_row(1, "same words")};
        t.srt_data_list[0].voices = ojson::Value::object({{"wavpath16k", voiceA}});
        t.srt_data_list[1].voices = ojson::Value::object({{"wavpath16k", voiceB}});
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "roles"}};
        // With merging off, a job that goes well ends with neither success nor error; the item
        // signals are its whole result.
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
        // The delay leaves time for the stop to arrive while rows are still waiting.
        env.set("VESK_ENGINE_SLOW_MS", "1500");
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"one", "two", "three", "four"});
        Spies s(t);
        t.start();
        // Waiting for the first clip puts the stop into the dubbing stage and not into the
        // server's start. The macro keeps handling events while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(s.itemOk.size() >= 1, 60000);
        t.stop();
        QVERIFY(t.wait(20000));
        QCoreApplication::processEvents();
        QCOMPARE(s.stop.size(), 1);
        // With the fourth row undone, the stop has cut the job short rather than arrived after its
        // end.
        QVERIFY(s.itemOk.size() < 4);
        QCOMPARE(s.success.size(), 0);
        QVERIFY(!port_answers(t.port));
    }

    void stopWithoutJobOnlyReportsStop()
    {
        TTSThread t(nullptr, newDraft());
        Spies s(t);
        t.stop();
        // The thread was never started, so the signal must come from stop() itself, before it
        // returns.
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
        // A changed port shows that the server was already up when the mode was refused, so this
        // way out of the job also has to end it.
        QVERIFY(t.port != 8088);
        QVERIFY(!port_answers(t.port));
    }

    // The payload stays with the thread object from one job to the next. The second job must drop
    // the emotion keys of the first when its own emotion settings are empty.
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
        // Created after the first job, so the counts concern the second one alone.
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 1);
        QStringList keys;
        for (const auto &m : t.payload.members())
            keys << m.first;
        // Compared as a list, so the order counts too: select_backend was put in by voiceJob, and
        // voice_ref follows it.
        QCOMPARE(keys, (QStringList{"select_backend", "voice_ref"}));
    }

    void cloneModeCutsTheSourcePerRow()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        cloneJob(t, twoSpans());
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 2);
        // The job replaces the clone source with its own copy inside the draft and records that
        // path in tts_type.
        QCOMPARE(t.tts_type.value("clone_path").toString(), draft + "/video_audio_path.wav");
        // Cuts are named by row number. Row 1 runs from 1.5 to 3.0 seconds, so its file must last
        // 1.5.
        const auto [ok, seconds] = utool::get_wav_duration(draft + "/clone_cut/1.wav");
        QVERIFY(ok && std::abs(seconds - 1.5) < 0.01);
    }

    // A row past the end of the clone source gets an empty reference: it is refused with a notice
    // and never dubbed from silence; the rows inside the recording are dubbed.
    void cloneRowPastTheSourceEndIsRefused()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        // The third row starts at 600 seconds, far beyond a recording of ten spoken words, so no
        // sound is left for its cut.
        cloneJob(t, twoSpans() << make_row(2, "third", "00:10:00,000", "00:10:02,000"));
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemOk.size(), 2);
        QCOMPARE(s.itemError.size(), 1);
        QCOMPARE(s.itemError.first().at(0).toInt(), 2);
        // The job's own wording, without an engine hint, unlike the refusal of a missing voice
        // file.
        QCOMPARE(s.itemError.first().at(1).toString(), QString("配音失败，字幕时间超出了原克隆音频的时长"));
        QCOMPARE(t.srt_data_list[2].successpath.value_or("x"), QString());
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("有 1 行配音失败，未生成合并音频"));
    }

    // Separation in clone mode, then a second job of the same draft: the copy of the video's sound is
    // not made again, so the separated tracks made from it are reused.
    void cloneSeparatesOnceAndReusesTheTracks()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        t.srt_data_list = twoSpans();
        t.tts_type = {{"name", "clone"}};
        t.video_path = speaker;
        t._prames = {{"audio_sep", true}};
        t._is_hebing_audio = false;
        const QString copy = draft + "/video_audio_path.wav";
        QDateTime madeAt;
        // One pass for each job: the first has to make the separated tracks, the second has to
        // find them. The notice that separation begins comes in both, so only the expected closing
        // notice tells them apart.
        for (const QString &expected : {QString("人声分离已完成"), QString("使用已缓存的分离音频")}) {
            t.get_tts_data_list = t.srt_data_list;
            Spies s(t);
            runJob(t);
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
            QCOMPARE(s.itemOk.size(), 2);
            QVERIFY(s.ing.contains(QVariantList{QString("正在分离 原声克隆音频 的人声")}));
            QVERIFY2(s.ing.contains(QVariantList{expected}), qPrintable(expected));
            QCOMPARE(t.tts_type.value("clone_path").toString(), copy);
            QCOMPARE(t.audio_sep_voice, draft + "/audio_sep_voice.wav");
            QCOMPARE(t.audio_sep_back, draft + "/audio_sep_back.wav");
            QVERIFY(QFileInfo::exists(t.audio_sep_voice) && QFileInfo::exists(t.audio_sep_back));
            // The first pass stores the copy's modification time. The check below therefore
            // matters in the second pass, where a copy made again would carry a later time.
            if (!madeAt.isValid())
                madeAt = QFileInfo(copy).lastModified();
            QCOMPARE(QFileInfo(copy).lastModified(), madeAt);
        }
    }

    // The dubbing pages have no video: their uploaded sample is the clone source, also in a later job
    // whose record already names the draft's copy of it.
    void cloneWithoutVideoUsesTheUploadedSample()
    {
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        t.srt_data_list = twoSpans();
        t.tts_type = {{"name", "clone"}, {"clone_path", speaker}};
        t._is_hebing_audio = false;
        const QString copy = draft + "/video_audio_path.wav";
        // In the first job the source is the uploaded sample; in the second it is the draft's
        // copy, which is then source and target at once. Comparing its length with the original
        // shows that it was not damaged.
        for (int job = 0; job < 2; ++job) {
            t.get_tts_data_list = t.srt_data_list;
            Spies s(t);
            runJob(t);
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
            QCOMPARE(s.itemOk.size(), 2);
            QCOMPARE(t.tts_type.value("clone_path").toString(), copy);
            QVERIFY(std::abs(seconds(copy) - seconds(speaker)) < 0.01);
            QVERIFY(std::abs(seconds(draft + "/clone_cut/1.wav") - 1.5) < 0.01);
        }
    }

    // Emotion from an uploaded recording, cut per row, separated first when asked.
    void emotionFromUploadedAudio_data()
    {
        QTest::addColumn<bool>("separate");
        QTest::newRow("as uploaded") << false;
        QTest::newRow("voice separated") << true;
    }

    void emotionFromUploadedAudio()
    {
        QFETCH(bool, separate);
        const QString draft = newDraft();
        TTSThread t(nullptr, draft);
        // Called without texts just for the voice and the backend; the rows with usable times
        // follow.
        voiceJob(t, {});
        t.srt_data_list = twoSpans();
        t.get_tts_data_list = t.srt_data_list;
        t.emo_json = {{"index", 2}, {"audio", speaker}, {"emotion_alpha", 0.6}};
        t._prames = {{"audio_sep", separate}};
        t._is_hebing_audio = false;
        Spies s(t);
        runJob(t);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
        QCOMPARE(s.itemOk.size(), 2);
        for (int k = 0; k < 2; ++k)
            QVERIFY(std::abs(seconds(draft + QString("/emo_cut/%1.wav").arg(k)) - 1.5) < 0.01);
        // The payload is left as the last request had it, so it names the cut of row 1.
        QCOMPARE(t.payload.value("audio").toString(), draft + "/emo_cut/1.wav");
        QCOMPARE(t.payload.value("emotion_alpha").toDouble(), 0.6);
        // The uploaded file stays in the settings although the requests carried cuts of it, so a
        // later job starts again from the whole recording.
        QCOMPARE(t.emo_json.value("audio").toString(), speaker);
        QCOMPARE(s.ing.contains(QVariantList{QString("正在分离 情感控制音频 的人声")}), separate);
        QCOMPARE(QFileInfo::exists(draft + "/emo_sep_voice.wav"), separate);
        QCOMPARE(QFileInfo::exists(draft + "/emo_sep_back.wav"), separate);
        // Emotion tracks have file names of their own and cannot be taken for the separated tracks
        // of a clone source.
        QVERIFY(!QFileInfo::exists(draft + "/audio_sep_voice.wav"));
    }

    // In mode "roles" each request carries the row's voice alone: keys the caller left in the payload
    // (here an emotion clip that no longer exists) never reach the server.
    void rolesSendOnlyTheRowsVoice()
    {
        TTSThread t(nullptr, newDraft());
        t.srt_data_list = {make_row(0, "first row")};
        t.srt_data_list[0].voices = ojson::Value::object({{"wavpath16k", voiceA}});
        t.get_tts_data_list = t.srt_data_list;
        t.tts_type = {{"name", "roles"}};
        t.payload.insert("select_backend", "cpu");
        t.payload.insert("audio", tmp.filePath("gone_emotion.wav"));
        t._is_hebing_audio = false;
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemError.size(), 0);
        QCOMPARE(s.itemOk.size(), 1);
        QStringList keys;
        for (const auto &m : t.payload.members())
            keys << m.first;
        // In mode "voice" select_backend stays in the payload; here it goes as well.
        QCOMPARE(keys, QStringList{"voice_ref"});
    }

    // A refusal whose body is not JSON ends the job: no row is reported as refused, none is sent after it.
    void refusalWithoutJsonEndsTheJob()
    {
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", "plain");
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"one", "two"});
        Spies s(t);
        runJob(t);
        QCOMPARE(s.itemError.size(), 0);
        QCOMPARE(s.itemOk.size(), 0);
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 1);
        // A general message stands in for the reply that could not be read.
        QCOMPARE(s.error.first().first().toString(), QString("请重试或联系客服"));
        QVERIFY(!port_answers(t.port));
    }

    // Without a draft folder the job must not write its clips into the working folder.
    void jobWithoutDraftFolderIsRefused_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::newRow("no draftdir") << QString();
        QTest::newRow("missing folder") << "no_such_draft";
    }

    void jobWithoutDraftFolderIsRefused()
    {
        QFETCH(QString, draft);
        const QString cwd = tmp.filePath(QString("cwd_%1").arg(QTest::currentDataTag()));
        QDir().mkpath(cwd);
        const QString before = QDir::currentPath();
        // The working folder is empty during the job, so a clip written to a relative path would
        // show up in the listing at the end.
        QVERIFY(QDir::setCurrent(cwd));
        // An empty name must stay empty: joined to the temporary path it would name the temporary
        // folder itself, which exists.
        TTSThread t(nullptr, draft.isEmpty() ? draft : tmp.filePath(draft));
        voiceJob(t, {"hello"});
        Spies s(t);
        runJob(t);
        // Put back before the checks, because a failing one returns at once and would leave the
        // later tests in this folder.
        QDir::setCurrent(before);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("草稿文件夹不存在，请重新打开草稿后重试。"));
        QCOMPARE(t.port, 8088);  // no server was started
        QCOMPARE(QDir(cwd).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A program path with a blank or a Chinese character is refused before any start, without a retry.
    void serverPathWithSpecialCharactersIsRefused()
    {
        // The name holds both Chinese characters and a blank. The folder is not created, as the
        // path alone decides.
        ServerDirGuard engine(tmp.filePath("引擎 目录"));
        TTSThread t(nullptr, newDraft());
        voiceJob(t, {"hello"});
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("模型路径包含特殊字符：引擎 目录，请前往设置中修改模型地址。"));
        // A single notice, where a server that fails to start gives two.
        QCOMPARE(s.ing.count(QVariantList{QString("正在启动配音模型··")}), 1);
        QCOMPARE(s.itemOk.size(), 0);
        QVERIFY(!t.server_state);
    }

    void cropStopsAtTheRecordingsEnd()
    {
        const QString src = tmp.filePath("tone3s.wav");
        QVERIFY(makeLavfi(src, "sine=f=440:d=3", 44100, 2));
        const QString out = tmp.filePath("cut");
        // The source lasts three seconds. Row 0 lies inside and gives 0.5 seconds; row 1 asks for
        // 2.5 to 9 and is cut off at 3, giving 0.5; row 2 starts at 5 and gives a valid file
        // without frames.
        const QList<srtrow::srt_row> rows{make_row(0, "a", "00:00:00,500", "00:00:01,000"),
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
            // The cut changes the sample rate but keeps the source's two channels.
            QCOMPARE(info.channels, 2);
            QCOMPARE(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
            // The tolerance of 0.002 seconds is 32 frames at 16 kHz.
            QVERIFY(std::abs(double(info.frames) / 16000 - expected[k]) < 0.002);
        }
        QVERIFY(!refaudio::crop_and_resample({make_row(0, "a", "00:0x:02,500", "00:00:01,000")}, src, out));
        QVERIFY(!refaudio::crop_and_resample({make_row(0, "a", "00:00:00,000", "1e300:00:00,000")}, src, out));
        // No rows is not a failure: the output folder is still made, together with its missing
        // parent.
        QVERIFY(refaudio::crop_and_resample({}, src, tmp.filePath("empty/cut")));
        QVERIFY(QFileInfo(tmp.filePath("empty/cut")).isDir());
    }

    void resamplesTooFewFramesToNothing()
    {
        const float one = 0.5f;
        // One frame at 48 kHz is a third of a frame at 16 kHz, so nothing is left to return.
        QVERIFY(refaudio::resample(&one, 1, 1, 48000, 16000).empty());
        // 44101 frames at 44.1 kHz: the second second holds one frame, a clip of no frames at 16 kHz.
        const QString src = tmp.filePath("one_frame_over.wav");
        refaudio::WavWriter(src, 44100, 1, SF_FORMAT_PCM_16).write(std::vector<float>(44101, 0.25f));
        const QString out = tmp.filePath("cut_one_frame");
        // The span asks for frames 44100 to 88200 but the file ends at 44101. The single frame
        // left makes about 0.36 of a frame at 16 kHz.
        QVERIFY(refaudio::crop_and_resample({make_row(0, "a", "00:00:01,000", "00:00:02,000")}, src, out));
        const auto clip = refaudio::read_sound(out + "/0.wav");
        // A clip without samples still has to open as a sound file; read_sound() giving no value
        // would mean that it could not be read.
        QVERIFY(clip);
        QCOMPARE(clip->rate, 16000);
        QVERIFY(clip->samples.empty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed while events and sockets still
// work.
QTEST_GUILESS_MAIN(TestTts)
#include "tst_tts.moc"
