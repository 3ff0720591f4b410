// The stand-in engine run as the workers run it: a child process judged by its output files.
#include "engine/enginefixture.h"
#include "utils/web/localserver.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sndfile.h>

#include <cmath>

using namespace enginefixture;

namespace {

// What a finished child leaves behind. Look at crashed before exitCode, because QProcess gives the
// exit code no meaning after a crash.
struct Run {
    QString output;
    bool crashed = false;
    int exitCode = -1;
};

// Runs the command line engine to its end, for two minutes at most, with stdout and stderr merged
// into one text. The fail mode travels in the environment, not in args, so the arguments stay
// exactly those a test wants to try.
Run runCli(const QStringList &args, const QByteArray &fail = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted even when fail is empty, so a mode already set in the surrounding environment is
    // overwritten and not inherited.
    env.insert(QStringLiteral("VESK_ENGINE_FAIL"), QString::fromLatin1(fail));
    env.insert(QStringLiteral("VESK_ENGINE_SLOW_MS"), QStringLiteral("20"));
    p.setProcessEnvironment(env);
    p.start(cliPath(), args);
    p.waitForFinished(120000);
    return {QString::fromUtf8(p.readAll()), p.exitStatus() == QProcess::CrashExit, p.exitCode()};
}

// Root mean square over the samples of all channels, on the 16-bit scale. It returns -1 for a file
// that cannot be opened and 0 for one without samples, so a missing file and silence stay apart.
double rms(const QString &wav)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &info);
    if (!f)
        return -1;
    // A frame holds one sample for each channel, so the buffer needs frames times channels, while
    // sf_readf_short counts in frames.
    std::vector<short> buf(size_t(info.frames * info.channels));
    sf_readf_short(f, buf.data(), info.frames);
    sf_close(f);
    double sum = 0;
    // Summed as double: a full-scale sample squared is about 1.07e9, and two of those already pass
    // the range of a 32-bit int.
    for (short s : buf)
        sum += double(s) * s;
    return buf.empty() ? 0 : std::sqrt(sum / double(buf.size()));
}

// A complete recognition command. Tests replace entries by position, index 3 being the family and
// index 5 the model, so the first six entries must keep their places.
QStringList asrArgs(const QString &audio, const QString &text, const QString &words)
{
    return {"--task", "asr", "--family", "qwen3_asr", "--model", modelPath("asr_q8_0.gguf"), "--backend", "cpu",
            "--language", "", "--audio", audio, "--text-out", text, "--audio-chunk-mode", "vad", "--session-option",
            "qwen3_asr.vad_model_path=" + modelPath("vad"), "--session-option",
            "qwen3_asr.forced_aligner_model_path=" + modelPath("aligner_q8_0.gguf"), "--request-option",
            "qwen3_asr.preserve_punctuation=true", "--words-out", words};
}

// 16 kHz mono samples of a WAV; empty when it cannot be read.
std::vector<short> readMono16k(const QString &wav)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<short> buf(size_t(info.frames));
    // The channel count is tested before the read, because the buffer has room for one channel
    // only and a stereo read would run past its end. A wrong rate or a short read empties the
    // result too, so callers have one thing to check.
    if (info.channels != 1 || info.samplerate != 16000 || sf_readf_short(f, buf.data(), info.frames) != info.frames)
        buf.clear();
    sf_close(f);
    return buf;
}

// Writes 16-bit PCM and returns false when the file cannot be opened or takes fewer samples than
// given. With one channel a frame is a sample, so the vector's size serves as the frame count.
bool writeMono16k(const QString &wav, const std::vector<short> &samples)
{
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(wav.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const bool ok = sf_writef_short(f, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    sf_close(f);
    return ok;
}

// Sends a GET, or a POST when post is not empty, and waits in a local event loop for the reply.
// Without an HTTP answer, as when the connection is refused, the status attribute is invalid and
// status becomes 0. The body is returned whatever the status, so an error message can be read from
// it.
QByteArray httpGet(QNetworkAccessManager &nam, const QUrl &url, int *status, const QByteArray &post = {})
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = post.isEmpty() ? nam.get(req) : nam.post(req, post);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 20 s if the server never answers. The loop is also the timer's receiver,
    // so a timer still pending when the function returns has nothing left to call.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

}  // namespace

// Runs the engine's tasks one by one against real files. initTestCase() makes the spoken recording
// once, and the recognition, failure, refusal and server tests take it as input. They all write
// into the same tmp folder, so each keeps to file names of its own: a file left by another test
// would upset the checks on whether output exists.
class TestStandin : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString speech16k;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes QtTest skip the other tests, so an engine that is
        // not installed shows up once, here.
        QVERIFY(QFile::exists(engineDir() + "/veskversion.ini"));
        QVERIFY(makeSpeech(tmp.filePath("speech.wav"), "hello world. this is a test of speech."));
        speech16k = tmp.filePath("speech16k.wav");
        QVERIFY(to16k(tmp.filePath("speech.wav"), speech16k));
    }

    void asrGivesTextWordsAndProgress()
    {
        const QString text = tmp.filePath("a.txt"), words = tmp.filePath("a.json");
        const Run run = runCli(asrArgs(speech16k, text, words));
        QFile t(text);
        QVERIFY2(t.open(QIODevice::ReadOnly), qPrintable(run.output));
        // Only asks that some text came out, not what it says.
        QVERIFY(t.readAll().trimmed().size() >= 2);

        static const QRegularExpression progress(R"(\[VESKASR_PROS\]:\s*(\d+)\s*/\s*(\d+))");
        auto it = progress.globalMatch(run.output);
        // The start values differ on purpose: with no progress line at all, 0 and -1 could not
        // compare equal. The last line has to read as finished, for example 3/3.
        int lines = 0, lastDone = 0, lastTotal = -1;
        while (it.hasNext()) {
            const auto m = it.next();
            ++lines;
            lastDone = m.captured(1).toInt();
            lastTotal = m.captured(2).toInt();
        }
        QVERIFY(lines >= 2);
        QCOMPARE(lastDone, lastTotal);

        QFile w(words);
        QVERIFY(w.open(QIODevice::ReadOnly));
        const QJsonArray arr = QJsonDocument::fromJson(w.readAll()).array();
        QVERIFY(!arr.isEmpty());
        // Opened only for the frame count, which bounds the word times below.
        SF_INFO info{};
        SNDFILE *f = sf_open(speech16k.toLocal8Bit().constData(), SFM_READ, &info);
        sf_close(f);
        qint64 previousEnd = 0;
        for (const auto &v : arr) {
            const QJsonObject o = v.toObject();
            QVERIFY(!o.value("word").toString().isEmpty());
            const qint64 s = o.value("start_sample").toInteger(), e = o.value("end_sample").toInteger();
            // Words come in order and do not overlap, though one may start exactly where the last
            // ended. The end may pass the recording by 160 samples, which is 10 ms at 16 kHz.
            QVERIFY(s >= previousEnd && e > s && e <= info.frames + 160);
            QVERIFY(o.contains("confidence"));
            previousEnd = e;
        }
    }

    void asrWordTimesFollowThePauses_data()
    {
        QTest::addColumn<QStringList>("phrases");  // spoken one after another, 2 s of silence between
        // Two phrases have one pause between them, the four of the next row three (6 s of
        // silence), the five of the last row four (8 s).
        QTest::newRow("7 s") << QStringList{"hello world this is a test", "the weather is nice today"};
        QTest::newRow("15 s") << QStringList{"welcome to the city museum", "we will walk through three rooms",
                                             "the first room shows the harbour", "the second room shows old maps"};
        QTest::newRow("32 s") << QStringList{"welcome to the city museum",
                                             "we will walk through three rooms of the old world",
                                             "the first room shows the harbour and the ships that came through it",
                                             "the second room shows old maps of the town and the river",
                                             "the last room holds paintings of the people who lived here long ago"};
    }

    // Every word lies inside the recording, none in an inserted pause, and every phrase is heard.
    void asrWordTimesFollowThePauses()
    {
        QFETCH(QStringList, phrases);
        // A folder for each data row, since names such as p0.wav and w.json come back in every
        // row.
        QTemporaryDir dir;
        // In samples: 2 s at 16 kHz is 32000.
        constexpr long kPause = 2 * 16000;
        std::vector<short> recording;
        QList<QPair<long, long>> spoken;  // sample spans of the phrases
        for (qsizetype i = 0; i < phrases.size(); ++i) {
            const QString raw = dir.filePath(QStringLiteral("p%1.wav").arg(i));
            const QString mono = dir.filePath(QStringLiteral("p%1_16k.wav").arg(i));
            QVERIFY(makeSpeech(raw, phrases[i]));
            QVERIFY(to16k(raw, mono));
            const std::vector<short> phrase = readMono16k(mono);
            QVERIFY(!phrase.empty());
            // Only between phrases, so the recording begins and ends with speech.
            if (i > 0)
                recording.insert(recording.end(), size_t(kPause), short(0));
            // Taken before the phrase is appended, while the size is still its start. Spans leave
            // out their end: phrases of 48000 and 40000 samples give 0 to 48000 and 80000 to
            // 120000.
            spoken.append({long(recording.size()), long(recording.size() + phrase.size())});
            recording.insert(recording.end(), phrase.begin(), phrase.end());
        }
        const QString audio = dir.filePath("joined.wav");
        QVERIFY(writeMono16k(audio, recording));

        const QString words = dir.filePath("w.json");
        const Run run = runCli(asrArgs(audio, dir.filePath("t.txt"), words));
        QFile w(words);
        QVERIFY2(w.open(QIODevice::ReadOnly), qPrintable(run.output));
        const QJsonArray arr = QJsonDocument::fromJson(w.readAll()).array();
        QVERIFY(!arr.isEmpty());
        // Words heard in each phrase, by the phrase's index.
        QList<int> heard(phrases.size(), 0);
        for (const auto &v : arr) {
            const QJsonObject o = v.toObject();
            const long s = long(o.value("start_sample").toInteger()), e = long(o.value("end_sample").toInteger());
            const QString where = QStringLiteral("%1 at %2-%3 s of %4 s")
                                      .arg(o.value("word").toString())
                                      .arg(s / 16000.0)
                                      .arg(e / 16000.0)
                                      .arg(double(recording.size()) / 16000.0);
            QVERIFY2(s >= 0 && e > s && e <= long(recording.size()) + 160, qPrintable(where));
            // A word belongs to the phrase that holds its middle, so an edge reaching a little
            // into a pause does no harm. With a phrase at 0 to 48000, a word at 47000 to 48500 has
            // its middle at 47750 and counts; one at 48000 to 50000 has it at 49000, matches no
            // span and fails.
            const long middle = (s + e) / 2;
            qsizetype in = -1;
            for (qsizetype i = 0; i < spoken.size(); ++i)
                if (middle >= spoken[i].first && middle < spoken[i].second)
                    in = i;
            QVERIFY2(in >= 0, qPrintable(where + QStringLiteral(" lies in a pause")));
            ++heard[in];
        }
        // Without this, words crowded into one phrase would pass the checks above.
        for (qsizetype i = 0; i < phrases.size(); ++i)
            QVERIFY2(heard[i] > 0, qPrintable(QStringLiteral("no word in phrase %1").arg(i)));
    }

    void vadFindsTwoTones()
    {
        const QString wav = tmp.filePath("tones.wav"), out = tmp.filePath("segments.json");
        QVERIFY(makeLavfi(wav, twoTonesGraph(), 16000, 1));
        runCli({"--task", "vad", "--family", "silero_vad", "--model", modelPath("vad"), "--backend", "cpu", "--audio",
                wav, "--segments-out", out});
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray segs = QJsonDocument::fromJson(f.readAll()).object().value("segments").toArray();
        QCOMPARE(segs.size(), 2);
        const double expected[2][2] = {{1, 2}, {3, 4}};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject s = segs[i].toObject();
            // Sample positions become seconds before they are compared. The tolerance of 0.05 s is
            // 800 samples, so the first start, expected at 16000, has to lie between 15200 and
            // 16800.
            QVERIFY(std::abs(s.value("start_sample").toDouble() / 16000 - expected[i][0]) < 0.05);
            QVERIFY(std::abs(s.value("end_sample").toDouble() / 16000 - expected[i][1]) < 0.05);
        }
    }

    void sepSplitsMidFromSide_data()
    {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<bool>("voiceLoud");
        QTest::addColumn<bool>("backLoud");
        // Same signal in both channels is centre (voice); opposite phases are all side (background).
        QTest::newRow("centre") << "aevalsrc='0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)':s=44100:d=2.5" << true << false;
        QTest::newRow("side") << "aevalsrc='0.5*sin(2*PI*440*t)|-0.5*sin(2*PI*440*t)':s=44100:d=2.5" << false << true;
    }

    void sepSplitsMidFromSide()
    {
        QFETCH(QString, graph);
        QFETCH(bool, voiceLoud);
        QFETCH(bool, backLoud);
        // The row's name is part of both paths, so the second row cannot pick up the first one's
        // output.
        const QString wav = tmp.filePath(QString("sep_%1.wav").arg(QTest::currentDataTag()));
        const QString dir = tmp.filePath(QString("sep_%1").arg(QTest::currentDataTag()));
        QVERIFY(makeLavfi(wav, graph, 44100, 2));
        QDir().mkpath(dir);
        runCli({"--task", "sep", "--family", "bs_roformer", "--model", modelPath("sep_q8_0.gguf"), "--backend", "cpu",
                "--audio", wav, "--out-dir", dir});
        // The threshold lies far below the input tone: a sine of amplitude 0.5 has an RMS of about
        // 0.35 of full scale, near 11600 in 16-bit units.
        QCOMPARE(rms(dir + "/vocals.wav") > 1000, voiceLoud);
        QCOMPARE(rms(dir + "/instrumental.wav") > 1000, backLoud);
        // A missing file gives -1, which the two comparisons above would take for a quiet one.
        // This shows that both files were really written.
        QVERIFY(rms(dir + "/vocals.wav") >= 0 && rms(dir + "/instrumental.wav") >= 0);
    }

    void failModes_data()
    {
        // noout and crash both leave no text file and differ only in how the process ends. empty
        // and slow both leave one, and the size check in failModes() tells the empty file apart.
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("textExists");
        QTest::addColumn<bool>("crashed");
        QTest::newRow("noout") << QByteArray("noout") << false << false;
        QTest::newRow("empty") << QByteArray("empty") << true << false;
        QTest::newRow("crash") << QByteArray("crash") << false << true;
        QTest::newRow("slow") << QByteArray("slow") << true << false;
    }

    void failModes()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, textExists);
        QFETCH(bool, crashed);
        // The mode is part of the names, so a file written under one mode is not found under the
        // next.
        const QString text = tmp.filePath("f_" + mode + ".txt"), words = tmp.filePath("f_" + mode + ".json");
        const Run run = runCli(asrArgs(speech16k, text, words), mode);
        QCOMPARE(QFile::exists(text), textExists);
        QCOMPARE(run.crashed, crashed);
        if (mode == "empty")
            QCOMPARE(QFileInfo(text).size(), 0);
    }

    void refusesWhatIsOutsideTheContract_data()
    {
        QTest::addColumn<QStringList>("args");
        // The file that must not appear, though the command names it as its output.
        QTest::addColumn<QString>("out");
        const QString segments = tmp.filePath("x.json");
        // The same command as in vadFindsTwoTones() with one option too many: --text-out belongs
        // to recognition.
        QTest::newRow("option of another task")
            << QStringList{"--task", "vad", "--family", "silero_vad", "--model", modelPath("vad"), "--backend", "cpu",
                           "--audio", speech16k, "--segments-out", segments, "--text-out", tmp.filePath("x.txt")}
            << segments;
        const QString text = tmp.filePath("y.txt");
        QStringList otherFamily = asrArgs(speech16k, text, tmp.filePath("y.json"));
        // Entry 3 is the value after --family; the rest stays a valid recognition command.
        otherFamily[3] = "bs_roformer";
        QTest::newRow("family of another task") << otherFamily << text;
    }

    void refusesWhatIsOutsideTheContract()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        const Run run = runCli(args);
        // A refused command ends with code 2 before it writes its output.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!QFile::exists(out));
    }

    void missingModelWritesNothing()
    {
        const QString text = tmp.filePath("m.txt");
        QStringList args = asrArgs(speech16k, text, tmp.filePath("m.json"));
        // Entry 5 is the value after --model, here a file that was never created.
        args[5] = tmp.filePath("no_model.gguf");
        runCli(args);
        QVERIFY(!QFile::exists(text));
    }

    void serverAnswersHealthAndSpeech()
    {
        // Asked for before the config is written, since the server learns its port from that file.
        const int port = localserver::find_free_port();
        QVERIFY(port > 0);
        const QString config = tmp.filePath("ttsconfig.json");
        QFile c(config);
        QVERIFY(c.open(QIODevice::WriteOnly));
        QJsonObject model{{"id", "index_tts2"}, {"type", "tts"}, {"family", "index_tts2"},
                          {"path", modelPath("tts2_q8_0.gguf")}};
        c.write(QJsonDocument(QJsonObject{{"host", "127.0.0.1"}, {"port", port}, {"backend", "cpu"},
                                          {"models", QJsonArray{model}}})
                    .toJson());
        // Closed before the server starts, so the whole config is on disk when it is read.
        c.close();
        QProcess server;
        server.start(engineDir() + "/cli/cpu/vesk_server", {"--config", config});
        QVERIFY(server.waitForStarted());
        QNetworkAccessManager nam;
        const QString base = QString("http://127.0.0.1:%1").arg(port);
        int status = 0;
        // The process has started but may not listen yet; until then requests are refused and
        // status stays 0. Up to 50 tries with 100 ms between them give it about 5 s when the
        // refusals come at once.
        for (int i = 0; i < 50 && status != 200; ++i) {
            httpGet(nam, QUrl(base + "/health"), &status);
            if (status != 200)
                QTest::qWait(100);
        }
        QCOMPARE(status, 200);

        const QJsonObject ok{{"model", "index_tts2"}, {"response_format", "wav"}, {"input", "good morning ..."},
                             {"voice_ref", speech16k}};
        const QByteArray wav = httpGet(nam, QUrl(base + "/v1/audio/speech"), &status, QJsonDocument(ok).toJson());
        QCOMPARE(status, 200);
        // RIFF opens a WAV file, and the size rules out a reply that is little more than a header.
        QVERIFY(wav.startsWith("RIFF") && wav.size() > 10000);

        // Differs from the good request in voice_ref alone, so the 400 and its message can be put
        // down to that field.
        QJsonObject bad = ok;
        bad["voice_ref"] = tmp.filePath("missing.wav");
        const QByteArray err = httpGet(nam, QUrl(base + "/v1/audio/speech"), &status, QJsonDocument(bad).toJson());
        QCOMPARE(status, 400);
        QVERIFY(QJsonDocument::fromJson(err).object().value("error").toObject().value("message").toString().contains(
            "voice_ref"));
        // The server does not end by itself. If a check above fails and returns early, the
        // QProcess destructor kills it instead.
        server.kill();
        server.waitForFinished();
    }
};

// The tests need an application object for the event loop behind the network calls, but no
// display.
QTEST_GUILESS_MAIN(TestStandin)
#include "tst_standin.moc"
