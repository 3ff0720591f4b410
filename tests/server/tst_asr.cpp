// The transcription job run against the stand-in engine as a real child process.
#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "engine/enginefixture.h"
#include "json/orderedjson.h"
#include "server/engine/asrthread.h"
#include "utils/media/mediautil.h"
#include "utils/settings/regsettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

class TestAsr : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString speech;

    // The namespace has to be spelled out: inside the class this member hides the fixture function
    // of the same name.
    QString newDraft() { return enginefixture::newDraft(tmp.path()); }

    // A spy records only what is emitted after it is attached, so build this before starting the
    // job. A second set on the same job counts from zero again.
    struct Spies {
        QSignalSpy error, ing, success, stop, progress;
        explicit Spies(AsrThread &t)
            : error(&t, &AsrThread::run_error_message), ing(&t, &AsrThread::run_ing_message),
              success(&t, &AsrThread::run_success), stop(&t, &AsrThread::run_stop), progress(&t, &AsrThread::run_progress)
        {
        }
    };

    // Runs a job to its end on its own thread, for at most 120 s. A failed QVERIFY in here returns
    // only from this helper, not from the test that called it; the test is still marked as failed,
    // but its next lines run.
    static void runJob(AsrThread &t)
    {
        t.start();
        QVERIFY(t.wait(120000));
        // Delivers whatever the job queued for this thread, so callers can count signals straight
        // after the return.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        useStandinEngine();
        speech = tmp.filePath("speech.wav");
        QVERIFY(makeSpeech(speech, "hello world. this is a test of speech recognition."));
    }

    void emptyPayloadIsRefused()
    {
        // The draft folder is valid and only the payload is left unset, so the refusal can come
        // from nothing but the missing parameters.
        AsrThread t(nullptr, {{"draftdir", newDraft()}});
        Spies s(t);
        runJob(t);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("缺少参数"));
        QCOMPARE(s.success.size(), 0);
    }

    void commandLineAndProgress_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("auto") << "Auto" << "";
        QTest::newRow("several") << "Duoyuzhong" << "";
        QTest::newRow("english") << "English" << "English";
    }

    void commandLineAndProgress()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QString draft = newDraft();
        // One engine folder per data row keeps the argument logs of the three rows apart.
        const QString fakeEngine = tmp.filePath(QString("engine_%1").arg(QTest::currentDataTag()));
        const QString log = fakeEngine + "/args.txt";
        appglobal.backend = "cuda";  // the program's folder is fixed when the job object is made
        const QString program = recordingCli(fakeEngine, log, "[VESKASR_PROS]: 3/8");
        AsrThread t(nullptr, {{"draftdir", draft}});
        appglobal.backend = "cpu";
        // The global backend is "cpu" again by now, yet the path still names the cuda folder: it
        // was taken at construction and does not follow later changes. The recording program
        // replaces it only after this check.
        QVERIFY(t.cli_path.endsWith("/cli/cuda/vesk_cli"));
        t.cli_path = program;
        t.payload = {{"audio_file", speech}, {"out_srt_path", draft + "/asr_subtitle.srt"}, {"language", language},
                     {"select_backend", "cpu"}, {"srt_state", true}};
        Spies s(t);
        runJob(t);
        QVERIFY2(s.success.size() == 1, qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));

        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList args = QString::fromUtf8(f.readAll()).split('\n');
        // The log holds one argument per line, and splitting leaves one more entry after the last
        // line break. Without it, 25 is the program itself plus 24 arguments.
        args.removeLast();
        QCOMPARE(args.size(), 25);
        const QStringList head{program, "--task", "asr", "--family", "qwen3_asr", "--model", *utils_app.qwen3_asr_model,
                               "--backend", "cpu", "--language", expected, "--audio", draft + "/16k_audio_path.wav",
                               "--text-out"};
        // The head fills indexes 0 to 13. Index 14 is the value of "--text-out", whose name the
        // test cannot predict, so only its ending is checked further down.
        QCOMPARE(args.mid(0, head.size()), head);
        const QStringList tailArgs{"--audio-chunk-mode", "vad", "--session-option",
                                   "qwen3_asr.vad_model_path=" + *utils_app.silero_vad_model, "--session-option",
                                   "qwen3_asr.forced_aligner_model_path=" + *utils_app.qwen3_forced_aligner_model,
                                   "--request-option", "qwen3_asr.preserve_punctuation=true", "--words-out"};
        // Nine entries from index 15 reach index 23, "--words-out", which leaves index 24 for the
        // path of the words file. An argument added or moved in the command line shifts these
        // fixed indexes, so the count, both lists and the two single checks change together.
        QCOMPARE(args.mid(15, tailArgs.size()), tailArgs);
        QVERIFY(args[14].endsWith(".txt") && args[24].endsWith(".json"));

        QVERIFY(s.progress.size() >= 2);
        // The recording engine prints 3/8, which is 37.5 percent; the signal carries a whole
        // number with the fraction cut off, 37.
        QCOMPARE(s.progress.first().first().toInt(), 37);
    }

    void speechBecomesTimedSrt()
    {
        const QString draft = newDraft();
        // Made beforehand so that its absence after the run proves the job removed it.
        QDir().mkpath(draft + "/success_cut");
        AsrThread t(nullptr, {{"draftdir", draft}});
        const QString srt = draft + "/asr_subtitle.srt";
        t.payload = {{"audio_file", speech}, {"out_srt_path", srt}, {"language", "English"}, {"srt_state", true}};
        Spies s(t);
        // With the key gone this run counts as the first one, whatever earlier tests stored.
        RegWindowSettings.removeValue("asrstarttime");
        runJob(t);
        QCOMPARE(s.success.size(), 1);
        QCOMPARE(s.success.first().first().toString(), srt);
        QFile f(srt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Pins the line ending to CRLF and the numbering to start at 1. The cut-off time accepts a
        // first cue that starts anywhere in the first ten seconds.
        QVERIFY2(text.startsWith("1\r\n00:00:0"), qPrintable(text));
        QVERIFY(text.contains(" --> "));
        QVERIFY(!QFileInfo::exists(draft + "/success_cut"));
        // The first transcription since the key was removed brings the cold-start notice and stores
        // its time in the shortest form that reads back as the same number.
        QVERIFY(s.ing.contains(QVariantList{QString("正在加载转写模型，首次冷启动较慢！")}));
        // After the last chunk the page says what the engine still does, before the row building.
        QStringList said;
        for (const QVariantList &signal : std::as_const(s.ing))
            said << signal.first().toString();
        const qsizetype finishing = said.indexOf(AsrThread::finishing_text(true));
        const qsizetype counting = said.indexOf(QString("正在转写，请稍等··"));
        // indexOf gives -1 for a missing text. A counting index of 0 or more and a larger
        // finishing index therefore prove that both were said, and in that order.
        QVERIFY2(counting >= 0 && finishing > counting, qPrintable(said.join('|')));
        QCOMPARE(said.count(AsrThread::finishing_text(true)), 1);
        // This also fails when the aligning text was never said, since its index would be -1 and
        // finishing is at least 1 here.
        QVERIFY(finishing < said.indexOf(QString("正在对齐字幕···")));
        const QString stored = RegWindowSettings.getValue("asrstarttime").toString();
        // A missing or non-numeric value converts to 0 and fails here, before the comparison of
        // its written form.
        QVERIFY(stored.toDouble() > 1.6e9);
        QCOMPARE(stored, ojson::float_repr(stored.toDouble()));
    }

    // A spoken English script that the stand-in recognises imperfectly: the aligned cues keep the
    // recognised cues' times and line count, and each of their words is whole: the script's word
    // that replaced it, or the recognised word left alone.
    void englishScriptAlignmentKeepsWholeWords()
    {
        const QString script = "Welcome to the city museum. Today we walk through three rooms of the old world. "
                               "The first room shows the harbour and the ships that came through it. "
                               "The second room holds old maps of the town and the river.";
        const QString recording = tmp.filePath("script.wav");
        QVERIFY(makeSpeech(recording, script));
        const QString scriptFile = tmp.filePath("script.txt");
        QFile sf(scriptFile);
        QVERIFY(sf.open(QIODevice::WriteOnly));
        sf.write(script.toUtf8());
        sf.close();

        // Runs one whole job in its own draft folder, so the aligned run cannot pick up the
        // subtitle file of the plain one. The two runs differ only in align_state. Returns the
        // file's cues, split at blank lines, or an empty list when the job or the reading failed;
        // the checks on the two lists below catch that.
        const auto transcribe = [&](bool align) {
            const QString draft = newDraft();
            const QString srt = draft + "/asr_subtitle.srt";
            AsrThread t(nullptr, {{"draftdir", draft}});
            t.payload = {{"audio_file", recording}, {"out_srt_path", srt}, {"language", "English"},
                         {"srt_state", true}, {"align_state", align}, {"align_text_file", scriptFile}};
            Spies s(t);
            runJob(t);
            QFile f(srt);
            return s.success.size() == 1 && f.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(f.readAll()).split("\r\n\r\n", Qt::SkipEmptyParts)
                       : QStringList();
        };
        const QStringList recognised = transcribe(false);
        const QStringList aligned = transcribe(true);
        QVERIFY(!recognised.isEmpty());
        QCOMPARE(aligned.size(), recognised.size());
        const QStringList scriptWords = script.split(' ');
        int corrected = 0;
        for (qsizetype i = 0; i < aligned.size(); ++i) {
            // A cue splits into its number, its time line and then one or more text lines, so
            // indexes 0 and 1 must stay identical and the text starts at 2.
            const QStringList before = recognised[i].trimmed().split("\r\n");
            const QStringList after = aligned[i].trimmed().split("\r\n");
            QCOMPARE(after.mid(0, 2), before.mid(0, 2));
            QCOMPARE(after.size(), before.size());
            const QStringList heard = before.mid(2).join(' ').split(' ');
            for (const QString &word : after.mid(2).join(' ').split(' ', Qt::SkipEmptyParts)) {
                // Words are compared with their punctuation. "museum." is a script word, while a
                // bare "museum" passes only if the recogniser produced it in this same cue. A
                // fragment of a word, or two words run together, is in neither list.
                QVERIFY2(scriptWords.contains(word) || heard.contains(word),
                         qPrintable(word + " in " + after.mid(2).join(" / ") + " from " + before.mid(2).join(" / ")));
                // Adds 1 for a script word that the recognised cue lacked. If the cue had "harbor"
                // and now has "harbour", the count rises by one; a "the" found in both adds
                // nothing.
                corrected += scriptWords.contains(word) && !heard.contains(word);
            }
        }
        // Without this, an alignment that changed nothing would pass the checks above.
        QVERIFY(corrected > 0);
    }

    // Without a draft folder the job must not fall back to the working folder, where it would
    // replace "16k_audio_path.wav" and delete "success_cut" with whatever the user keeps there.
    void jobWithoutDraftFolderIsRefused_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("no draftdir") << false;
        QTest::newRow("missing folder") << true;
    }

    void jobWithoutDraftFolderIsRefused()
    {
        QFETCH(bool, given);
        // Each row needs its own folder, because QFile::copy refuses to overwrite the copy left by
        // the row before.
        const QString cwd = tmp.filePath(QString("cwd_%1").arg(QTest::currentDataTag()));
        QDir().mkpath(cwd + "/success_cut");
        QFile user(cwd + "/success_cut/keep.txt");
        QVERIFY(user.open(QIODevice::WriteOnly) && user.write("mine") == 4);
        user.close();
        QVERIFY(QFile::copy(speech, cwd + "/16k_audio_path.wav"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd));
        QVariantMap item;
        // Two ways to have no draft folder: the key is absent, or it names a folder that does not
        // exist.
        if (given)
            item.insert("draftdir", tmp.filePath("no_such_draft"));
        AsrThread t(nullptr, item);
        t.payload = {{"audio_file", speech}, {"out_srt_path", cwd + "/out.srt"}, {"srt_state", true}};
        Spies s(t);
        runJob(t);
        // Restored before the checks, because a failing check leaves the function at once and
        // later tests would then run in this folder.
        QDir::setCurrent(before);
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("草稿文件夹不存在，请重新打开草稿后重试。"));
        QCOMPARE(s.success.size(), 0);
        QVERIFY(QFileInfo::exists(cwd + "/success_cut/keep.txt"));
        QCOMPARE(QFileInfo(cwd + "/16k_audio_path.wav").size(), QFileInfo(speech).size());
    }

    // A 16 kHz copy whose source can no longer be found (the video moved) is used as it is.
    void existingCopyServesWhenTheSourceIsGone()
    {
        const QString draft = newDraft();
        // Puts a valid 16 kHz copy in place before the job starts; the audio_file given below does
        // not exist, so the copy is the only sound available.
        QVERIFY(to16k(speech, draft + "/16k_audio_path.wav"));
        AsrThread t(nullptr, {{"draftdir", draft}});
        t.payload = {{"audio_file", tmp.filePath("moved_video.mp4")}, {"output_txt_path", draft + "/out.txt"}};
        Spies s(t);
        runJob(t);
        QVERIFY2(s.success.size() == 1, qPrintable(s.error.isEmpty() ? "" : s.error.first().first().toString()));
        QVERIFY(QFileInfo::exists(draft + "/16k_audio_path.wav"));
    }

    void stopWhileEngineRunsGivesOnlyStop()
    {
        qputenv("VESK_ENGINE_FAIL", "silent");
        qputenv("VESK_ENGINE_SLOW_MS", "5000");
        const QString draft = newDraft();
        AsrThread t(nullptr, {{"draftdir", draft}});
        t.payload = {{"audio_file", speech}, {"output_txt_path", draft + "/txt_subtitle.txt"}};
        Spies s(t);
        t.start();
        // Either text may come, depending on whether a start time is already stored, and that
        // depends on the tests run before.
        QTRY_VERIFY_WITH_TIMEOUT(s.ing.contains(QVariantList{QString("正在加载转写模型")}) ||
                                     s.ing.contains(QVariantList{QString("正在加载转写模型，首次冷启动较慢！")}),
                                 60000);
        // The message does not prove that the engine process is up, so the job gets a moment to
        // reach it before the stop.
        QTest::qWait(300);
        t.stop();
        QVERIFY(t.wait(5000));  // the silent engine would run for many seconds more
        QCoreApplication::processEvents();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(s.stop.size(), 1);
        QCOMPARE(s.stop.first().first().toString(), QString("任务已停止"));
        QCOMPARE(s.error.size(), 0);
        QCOMPARE(s.success.size(), 0);
    }

    // The answer comes on the caller's thread, where a job just beginning may be making its work
    // folder: the answer touches none of the job's clean-up (which also ends the taskbar's progress).
    void stopBeforeAnyRunIsReported()
    {
        AsrThread t(nullptr, {{"draftdir", newDraft()}});
        Spies s(t);
        QSignalSpy cleanup(&signalBus, &MainSignalBus::taskbarProgress);
        t.stop();
        // Nothing was started and no events are processed, so the answer must already have been
        // emitted when stop() returns.
        QCOMPARE(s.error.size(), 1);
        QCOMPARE(s.error.first().first().toString(), QString("没有任务正在进行"));
        QCOMPARE(cleanup.size(), 0);
    }

    // A failed engine run, also on an output path that holds an earlier run's transcript, which must
    // not pass for its own; a crash is reported as the engine's failure.
    void engineWithoutTranscriptFails_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("expected");
        QTest::newRow("noout") << QByteArray("noout") << false << "转写失败，内容为空，请检查音视频是否有内容";
        QTest::newRow("empty") << QByteArray("empty") << false << "转写失败，没有识别到任何内容";
        QTest::newRow("noout after a good run") << QByteArray("noout") << true
                                                << "转写失败，内容为空，请检查音视频是否有内容";
        QTest::newRow("crash after a good run") << QByteArray("crash") << true << "转写失败：引擎异常终止";
    }

    void engineWithoutTranscriptFails()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, earlier);
        QFETCH(QString, expected);
        const QString draft = newDraft();
        const QString out = draft + "/txt_subtitle.txt";
        AsrThread t(nullptr, {{"draftdir", draft}});
        t.payload = {{"audio_file", speech}, {"output_txt_path", out}};
        // The good run uses the same object and the same output path, so a real transcript is in
        // place when the failing run starts.
        if (earlier) {
            Spies good(t);
            runJob(t);
            QCOMPARE(good.success.size(), 1);
            QVERIFY(QFileInfo(out).size() >= 2);
        }
        Spies s(t);
        qputenv("VESK_ENGINE_FAIL", mode);
        runJob(t);
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(s.success.size(), 0);
        QCOMPARE(s.error.size(), 1);
        const QString message = s.error.first().first().toString();
        // Only the beginning is compared, which lets a message carry further detail after the
        // expected text.
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        // For the rows with an earlier run this means the old transcript was removed as well. The
        // "empty" mode is left out, so that row says nothing about the file.
        if (mode != "empty")
            QVERIFY(!QFileInfo::exists(out));
    }

    void sixteenKCopyFollowsTheSource()
    {
        const QString draft = newDraft();
        const QString other = tmp.filePath("other.wav");
        QVERIFY(makeSpeech(other, "good morning. the weather is fine today and tomorrow."));
        AsrThread t(nullptr, {{"draftdir", draft}});
        // Both runs share one job object and one draft folder, so the second finds the 16 kHz copy
        // of the first and has to replace it.
        for (const QString &source : {speech, other}) {
            t.payload = {{"audio_file", source}, {"output_txt_path", draft + "/out.txt"}};
            Spies s(t);
            runJob(t);
            QCOMPARE(s.success.size(), 1);
            const auto expected = utool::get_wav_duration(source);
            const auto got = utool::get_wav_duration(draft + "/16k_audio_path.wav");
            QVERIFY(expected.first && got.first);
            // Resampling keeps the duration, so the length tells which source the copy was made
            // from.
            QVERIFY(std::abs(expected.second - got.second) < 0.05);
        }
    }
};

QTEST_GUILESS_MAIN(TestAsr)
#include "tst_asr.moc"
