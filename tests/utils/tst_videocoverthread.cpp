/*
 * Runs VideoCoverThread on small generated media files and on broken ones, and checks the record
 * it reports, the draft folder it makes and the audio track it puts there. The fixtures are made
 * once in initTestCase, and init empties the draft root before each test and data row. Most tests
 * go through analyse(), which runs one worker to its end and collects its signals; the last ones
 * call the class's static text helpers directly. The worker reads its folders from the global
 * appglobal, so these must be set before it starts.
 */
#include "config/appglobal.h"
#include "support/mediafixtures.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "utils/clock.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/records/info.h"
#include "utils/records/upjson.h"
#include "utils/media/childprocess.h"
#include "utils/media/videocoverthread.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

namespace k = records::info::keys;

// The order counts: recordOfEachKind compares whole lists, so a moved key fails as a missing one
// does.
const QStringList kSubtitleKeys{k::md5,       k::title,    k::file_path, k::filesize, k::adddate,
                                k::base_name, k::draftdir, k::ext,       k::file_name};
const QStringList kAudioKeys{k::md5,     k::strtime,   k::title,    k::file_path, k::filesize, k::adddate,
                             k::base_name, k::draftdir, k::duration, k::ext,       k::file_name};
// audio_path is not among these; the rows that expect a track append it.
const QStringList kVideoKeys{k::md5,      k::title,    k::file_path, k::filesize, k::adddate,
                             k::base_name, k::draftdir, k::ext,      k::file_name, k::videosize,
                             k::fenbianlv, k::fps,      k::duration, k::strtime};

// What one analysis reported: every signal, in order.
struct Outcome {
    // A list, so that a record reported twice shows up as a size of 2 instead of overwriting the
    // first.
    QList<ojson::Value> done;
    QStringList errors;
};

QStringList keysOf(const ojson::Value &record)
{
    QStringList keys;
    for (const auto &member : record.members())
        keys << member.first;
    return keys;
}

// The two settings these tests vary: filetype also names the folder below the draft root, and
// splitaudio asks for the audio step after the probe.
QVariantMap config(const QString &filetype, bool splitaudio)
{
    return {{records::upjson::keys::filetype, filetype}, {records::upjson::keys::splitaudio, splitaudio}};
}

// Blocks until the worker has finished and returns what it emitted, so callers need no event loop
// and can check the result at once.
Outcome analyse(const QString &path, const QVariantMap &upjson, VideoCoverThread *worker = nullptr)
{
    VideoCoverThread own;
    VideoCoverThread &thread = worker ? *worker : own;
    thread.file_path = path;
    thread.upjson = upjson;
    Outcome outcome;
    // The thread object belongs to the calling thread, so an automatic connection would queue
    // signals emitted from the worker. wait() handles no events, and the outcome would come back
    // empty. With direct connections the lambdas run inside the worker.
    QObject::connect(&thread, &VideoCoverThread::coverdone, &thread,
                     [&outcome](const ojson::Value &info) { outcome.done << info; }, Qt::DirectConnection);
    QObject::connect(&thread, &VideoCoverThread::error, &thread,
                     [&outcome](const QString &text) { outcome.errors << text; }, Qt::DirectConnection);
    thread.start();
    // The lambdas write to a local variable from the other thread; once wait() has returned,
    // nothing writes to it any more and it can be read without a lock.
    thread.wait();
    return outcome;
}

}  // namespace

class TestVideoCoverThread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recordOfEachKind_data();
    void recordOfEachKind();
    void identifierAndDateFromTheClock();
    void copiesWhatItsContainerTakes_data();
    void copiesWhatItsContainerTakes();
    void failuresLeaveNoDraft_data();
    void failuresLeaveNoDraft();
    void subtitleStepUploadsItsFailure();
    void stopEndsTheChild();
    void toolTimeOut();
    void titles_data();
    void titles();
    void sizes_data();
    void sizes();
    void durationTexts_data();
    void durationTexts();
    void extensions_data();
    void extensions();

private:
    QString fixture(const QString &name) const { return m_media.filePath(name); }
    // Files below the draft root's folder of that kind.
    QStringList draftsOf(const QString &filetype) const;

    // QTemporaryDir replaces the six X with a unique ending and removes the folder when the test
    // object goes.
    QTemporaryDir m_media{testsupport::testHome() + QStringLiteral("/mediaXXXXXX")};
    QTemporaryDir m_drafts{testsupport::testHome() + QStringLiteral("/draftXXXXXX")};
};

void TestVideoCoverThread::initTestCase()
{
    // Cleared so that no engine folder supplies the tools; stopEndsTheChild sets one for itself
    // and clears it again.
    appglobal.servicedir.clear();
    QVERIFY(mediafixtures::makeVideo(fixture(QStringLiteral("clip.mp4")), QStringLiteral("aac")));
    // The null codec name makes a clip without an audio track, for the tests that expect the
    // missing track to be reported.
    QVERIFY(mediafixtures::makeVideo(fixture(QStringLiteral("silent.mp4")), QString()));
    // The three MOV files run at 25 frames per second, which copiesWhatItsContainerTakes checks in
    // the record.
    QVERIFY(mediafixtures::makeVideo(fixture(QStringLiteral("be.mov")), QStringLiteral("pcm_s16be"), QStringLiteral("25")));
    QVERIFY(mediafixtures::makeVideo(fixture(QStringLiteral("alac.mov")), QStringLiteral("alac"), QStringLiteral("25")));
    QVERIFY(mediafixtures::makeVideo(fixture(QStringLiteral("adpcm.mov")), QStringLiteral("adpcm_ima_qt"),
                                     QStringLiteral("25")));
    QVERIFY(mediafixtures::makeWav(fixture(QStringLiteral("tone.wav")), 2));
    // 59.5 s tells rounding from truncation: rounded it is 60 s and shows as 01:00, cut off it is
    // 59 s and shows as 00:59.
    QVERIFY(mediafixtures::makeWav(fixture(QStringLiteral("half.wav")), 59.5));
    // A failing QVERIFY leaves just the lambda, but it still marks initTestCase as failed, and Qt
    // Test then runs none of the test functions.
    const auto write = [this](const QString &name, const QByteArray &data) {
        QFile f(fixture(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(QStringLiteral("第1集：开始.srt"), "1\r\n00:00:01,000 --> 00:00:02,500\r\n你好\r\n");
    write(QStringLiteral("broken.mp4"), "this is no video at all\n");
    // 4096 equal bytes with no RIFF header: the name says WAV, the content does not.
    write(QStringLiteral("noise.wav"), QByteArray(4096, '\x5a'));
    // Random bytes, as a damaged or mislabelled file holds (0xff is no lead byte in UTF-8 or GBK),
    // from a fixed seed: some draws read as a legacy text, and the test must not depend on the draw.
    QRandomGenerator draw(20261228);
    QByteArray noise(4096, '\0');
    // Bytes 0, 7, 14 and so on are 0xff whatever the draw gives, so the noise cannot happen to be
    // valid UTF-8.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char(i % 7 == 0 ? 0xff : draw.bounded(256));
    write(QStringLiteral("noise.srt"), noise);
    write(QStringLiteral("noise.vtt"), noise);
    write(QStringLiteral("empty.srt"), QByteArray());
    write(QStringLiteral("empty.mp4"), QByteArray());
    write(QStringLiteral("nocue.srt"), "just a line of text\nand another\n");
}

void TestVideoCoverThread::init()
{
    appglobal.draftdir = m_drafts.path();
    // removeRecursively deletes the root folder too, so it has to be made again, under the same
    // path that QTemporaryDir cleans up at the end.
    QDir(m_drafts.path()).removeRecursively();
    QDir().mkpath(m_drafts.path());
}

// A folder that does not exist lists as empty, so the result is the same whether the kind's folder
// was never made or holds nothing.
QStringList TestVideoCoverThread::draftsOf(const QString &filetype) const
{
    return QDir(QDir(m_drafts.path()).filePath(filetype)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

void TestVideoCoverThread::recordOfEachKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filetype");
    QTest::addColumn<bool>("splitaudio");
    QTest::addColumn<QStringList>("keys");
    // Exact values, as the record's JSON text shows them (so the kind of each value counts too).
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<double>("duration");  // < 0: not in the record
    QTest::addColumn<QString>("audio");    // "copy.<ext>", "source" or empty: no audio_path

    const QString clip = QStringLiteral("clip.mp4");
    const QString srt = QStringLiteral("第1集：开始.srt");
    // A clip this short is listed as 0 MB, while the subtitle row below shows its size in bytes.
    QTest::newRow("video, audio copied")
        << clip << "videos" << true << (kVideoKeys + QStringList{k::audio_path})
        << QVariantMap{{k::filesize, "\"0 MB\""}, {k::fenbianlv, "\"320x240\""}, {k::fps, "30"}, {k::strtime, "\"00:02\""},
                       {k::title, "\"clip\""}, {k::ext, "\".mp4\""}, {k::file_name, "\"clip\""}}
        << 2.002 << "copy.m4a";
    // The probe alone keeps ffprobe's duration text.
    QTest::newRow("video, probe only")
        << clip << "video" << false << kVideoKeys
        << QVariantMap{{k::fenbianlv, "\"320x240\""}, {k::fps, "30"}, {k::duration, "\"2.002000\""}, {k::strtime, "\"00:02\""}}
        << 2.002 << "";
    // The place of audio_path depends on the source: for a video it stands before the picture and
    // length keys, for a sound file after the length.
    QTest::newRow("subtitle kind, video source")
        << clip << "subtitle" << true
        << (kSubtitleKeys + QStringList{k::audio_path, k::fenbianlv, k::fps, k::duration, k::strtime})
        << QVariantMap{{k::fps, "30"}, {k::fenbianlv, "\"320x240\""}} << 2.002 << "copy.m4a";
    QTest::newRow("subtitle kind, audio source")
        << "tone.wav" << "subtitle" << true << (kSubtitleKeys + QStringList{k::duration, k::strtime, k::audio_path})
        << QVariantMap{{k::strtime, "\"00:02\""}} << 2.0 << "source";
    // The 42 bytes are the text written in initTestCase: 3 for the number line, 31 for the time
    // line and 8 for two characters of three bytes each with their line end. The full-width colon
    // of the name becomes an underscore in the title.
    QTest::newRow("subtitle kind, subtitle file")
        << srt << "subtitle" << true << kSubtitleKeys
        << QVariantMap{{k::title, "\"第1集_开始\""}, {k::ext, "\".srt\""}, {k::filesize, "\"42.00 B\""}} << -1.0 << "";
    // A dubbing draft of a subtitle file has no length to list: none, not "00:00".
    QTest::newRow("audio kind, subtitle file")
        << srt << "audio" << true << kAudioKeys << QVariantMap{{k::duration, "0"}, {k::strtime, "\"\""}} << 0.0 << "";
    // Its own duration text rounds; the audio step's truncates.
    QTest::newRow("audio kind rounds")
        << "half.wav" << "audio" << false << kAudioKeys << QVariantMap{{k::strtime, "\"01:00\""}} << 59.5 << "";
    QTest::newRow("audio step truncates")
        << "half.wav" << "audio" << true << (kAudioKeys + QStringList{k::audio_path})
        << QVariantMap{{k::strtime, "\"00:59\""}} << 59.5 << "source";
}

void TestVideoCoverThread::recordOfEachKind()
{
    QFETCH(QString, file);
    QFETCH(QString, filetype);
    QFETCH(bool, splitaudio);
    QFETCH(QStringList, keys);
    QFETCH(QVariantMap, values);
    QFETCH(double, duration);
    QFETCH(QString, audio);

    const Outcome outcome = analyse(fixture(file), config(filetype, splitaudio));
    // Compared before the record, so that a failed run shows its error text and not just a wrong
    // count.
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.done.size(), 1);
    const ojson::Value &info = outcome.done.first();
    QCOMPARE(keysOf(info), keys);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(QString::fromUtf8(ojson::dumps(info.value(it.key()), false)), it.value().toString());
    // The accessor has to read both kinds of value: the probe-only row stores the text "2.002000"
    // and must still give 2.002. A negative expectation skips the check.
    if (duration >= 0)
        QVERIFY2(std::abs(records::info::duration(info) - duration) < 0.01, ojson::dumps(info).constData());

    QCOMPARE(records::info::file_path(info), fixture(file));
    QCOMPARE(records::info::base_name(info), file);
    QCOMPARE(records::info::md5(info).size(), 32);
    const QString draft = records::info::draftdir(info);
    // The draft folder sits directly below the folder named after the file type.
    QCOMPARE(QFileInfo(draft).absolutePath(), QDir(m_drafts.path()).filePath(filetype));
    QVERIFY(QFileInfo(draft).isDir());

    const QString audioPath = records::info::audio_path(info);
    if (audio.isEmpty()) {
        QVERIFY(!info.contains(k::audio_path));
    } else if (audio == QLatin1String("source")) {
        // A sound file is used where it lies; the record points to the source and no copy is
        // expected.
        QCOMPARE(audioPath, fixture(file));
    } else {
        // The track is named by the MD5 of the source path without its extension: for clip.mp4
        // that is the folder, a slash and "clip". mid(5) cuts "copy." off the expectation, which
        // leaves "m4a" as the suffix.
        const QString name = utool::get_md5(QFileInfo(fixture(file)).absolutePath() + QLatin1Char('/') +
                                            QFileInfo(file).completeBaseName());
        QCOMPARE(audioPath, QDir(draft).filePath(name + QLatin1Char('.') + audio.mid(5)));
        QCOMPARE(mediafixtures::audioCodecOf(audioPath), QStringLiteral("aac"));
        // The track must be the one file in the draft folder, so nothing temporary may stay beside
        // it.
        QCOMPARE(QDir(draft).entryList(QDir::Files), QStringList{QFileInfo(audioPath).fileName()});
    }
}

void TestVideoCoverThread::identifierAndDateFromTheClock()
{
    // The clock is declared before the ScopedClock that uses it, so it is destroyed after it.
    seamfakes::FixedClock clock(1700000000.5);
    const ScopedClock at(clock);
    const QString path = fixture(QStringLiteral("tone.wav"));
    const Outcome first = analyse(path, config(QStringLiteral("subtitle"), false));
    // Path and settings stay the same, so the single microsecond is all that can make the second
    // id differ.
    clock.at += std::chrono::microseconds(1);
    const Outcome second = analyse(path, config(QStringLiteral("subtitle"), false));
    QCOMPARE(first.done.size(), 1);
    QCOMPARE(second.done.size(), 1);
    // The id is the MD5 of the path, " - " and the time in seconds as decimal text, here with one
    // digit after the point and no zeros filled in.
    QCOMPARE(records::info::md5(first.done[0]), utool::get_md5(path + QStringLiteral(" - 1700000000.5")));
    // The expected text is built in local time as well, so the test does not depend on the
    // machine's time zone.
    QCOMPARE(records::info::adddate(first.done[0]),
             QDateTime::fromMSecsSinceEpoch(1700000000500).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Every analysis makes its own draft folder, named by the draft's id.
    QVERIFY(records::info::draftdir(first.done[0]) != records::info::draftdir(second.done[0]));
    QCOMPARE(QFileInfo(records::info::draftdir(first.done[0])).fileName(), records::info::md5(first.done[0]));
}

void TestVideoCoverThread::copiesWhatItsContainerTakes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("suffix");
    // A copied track keeps the codec of its source. In the last row the codec differs from the
    // source because that track was decoded.
    QTest::addColumn<QString>("codec");
    // Codecs that have no container of their own are copied into Matroska audio.
    QTest::newRow("big-endian PCM from MOV") << "be.mov" << "mka" << "pcm_s16be";
    QTest::newRow("ALAC") << "alac.mov" << "mka" << "alac";
    // A stream that even Matroska refuses is decoded once into WAV.
    QTest::newRow("QuickTime ADPCM") << "adpcm.mov" << "wav" << "pcm_s16le";
}

void TestVideoCoverThread::copiesWhatItsContainerTakes()
{
    QFETCH(QString, file);
    QFETCH(QString, suffix);
    QFETCH(QString, codec);
    const Outcome outcome = analyse(fixture(file), config(QStringLiteral("videos"), true));
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.done.size(), 1);
    const QString audioPath = records::info::audio_path(outcome.done[0]);
    QCOMPARE(QFileInfo(audioPath).suffix(), suffix);
    QCOMPARE(mediafixtures::audioCodecOf(audioPath), codec);
    // The rate comes from the video stream and must be right whichever way the audio was taken.
    QCOMPARE(records::info::fps(outcome.done[0]), 25);
    // Nothing of the refused copy is left beside the track.
    QCOMPARE(QDir(records::info::draftdir(outcome.done[0])).entryList(QDir::Files).size(), 1);
}

void TestVideoCoverThread::failuresLeaveNoDraft_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariantMap>("upjson");
    QTest::addColumn<QString>("error");
    const QVariantMap copy = config(QStringLiteral("videos"), true);
    // The file is not there at all, so this fails before any tool could judge its content.
    QTest::newRow("missing file") << "gone.mp4" << copy << "读取文件内容时失败";
    QTest::newRow("no filetype") << "clip.mp4" << QVariantMap{{records::upjson::keys::splitaudio, true}}
                                 << "读取文件内容时失败";
    QTest::newRow("video without audio") << "silent.mp4" << copy << "该视频没有音轨，请检查。";
    // ffprobe prints an empty object for a file it cannot read; its exit status tells, and the
    // user is told what the file is.
    QTest::newRow("not a media file") << "broken.mp4" << copy << failurecause::not_media(fixture("broken.mp4"));
    // The expected text comes from failurecause itself, so these two rows check which cause is
    // chosen, not its wording: zero bytes are told apart from bytes that are no media.
    QTest::newRow("a zero-byte video") << "empty.mp4" << copy << failurecause::empty_media(fixture("empty.mp4"));
    QTest::newRow("unreadable audio") << "noise.wav" << config(QStringLiteral("audio"), true)
                                      << "无法解析该文件，文件可能损坏或格式不支持。";
    // A subtitle file is read as its page will read it, before the draft is made.
    const QString readFailed = QStringLiteral("读取字幕文件失败，请检查文件是否异常。");
    // Bytes that are no text in any encoding the reader can tell.
    const QString noEncoding = QStringLiteral("无法识别字幕文件的编码，请将文件另存为 UTF-8 编码后重试。");
    const QVariantMap subtitle = config(QStringLiteral("subtitle"), true);
    // The same bytes under both suffixes must give the same message, so the suffix does not decide
    // how the encoding is judged.
    QTest::newRow("random bytes .srt") << "noise.srt" << subtitle << noEncoding;
    QTest::newRow("random bytes .vtt") << "noise.vtt" << subtitle << noEncoding;
    // Zero bytes count as a file that cannot be read, not as one of unknown encoding.
    QTest::newRow("empty .srt") << "empty.srt" << subtitle << readFailed;
    // Where a time line should have stood is said.
    QTest::newRow("no cue in it") << "nocue.srt" << subtitle
                                  << "解析字幕文件失败：第 1 行应为时间行（如 00:00:01,000 --> 00:00:02,000）。";
    // A dubbing draft reads a subtitle file by the same rule, so its failure carries the same text
    // as for the subtitle kind.
    QTest::newRow("random bytes for the dubbing") << "noise.srt" << config(QStringLiteral("audio"), true) << noEncoding;
}

void TestVideoCoverThread::failuresLeaveNoDraft()
{
    QFETCH(QString, file);
    QFETCH(QVariantMap, upjson);
    QFETCH(QString, error);
    const Outcome outcome = analyse(fixture(file), upjson);
    // Exactly one error is allowed; a second report for the same failure would make the lists
    // differ.
    QCOMPARE(outcome.errors, QStringList{error});
    QVERIFY(outcome.done.isEmpty());
    // Holds for both moments of failure: a subtitle file is refused before its draft is made,
    // while a failed probe has to take away a draft that already exists.
    QCOMPARE(draftsOf(records::upjson::filetype(upjson)), QStringList());
}

void TestVideoCoverThread::subtitleStepUploadsItsFailure()
{
    // The service stands before the analysis starts, so that it can receive the failure report.
    // The fields sent must name the failed step under errorId, and the user still gets the plain
    // message about the missing track.
    testsupport::WebServiceFixture service;
    const Outcome outcome = analyse(fixture(QStringLiteral("silent.mp4")), config(QStringLiteral("subtitle"), true));
    QCOMPARE(outcome.errors, QStringList{QStringLiteral("该视频没有音轨，请检查。")});
    const QList<QPair<QString, QString>> fields = service.fields(0);
    QVERIFY(fields.contains({QStringLiteral("errorId"), QStringLiteral("_get_subtitle")}));
    QCOMPARE(draftsOf(QStringLiteral("subtitle")), QStringList());
}

void TestVideoCoverThread::stopEndsTheChild()
{
    // An ffprobe that never answers, found in the engine's ffmpeg folder before the real one.
    QTemporaryDir engine;
    QDir().mkpath(engine.filePath(QStringLiteral("ffmpeg")));
    const QString fake = engine.filePath(QStringLiteral("ffmpeg/ffprobe"));
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // exec puts sleep in the place of the shell, so ending the child ends the sleep itself.
    // Without it the shell could go while sleep lived on for its 60 seconds.
    script.write("#!/bin/sh\nexec sleep 60\n");
    // Closing writes out the buffered text and is needed before the start: Linux refuses to run a
    // file that is still open for writing. The owner's execute bit set next is needed as well.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    appglobal.servicedir = engine.path();

    VideoCoverThread worker;
    worker.file_path = fixture(QStringLiteral("clip.mp4"));
    worker.upjson = config(QStringLiteral("videos"), true);
    QStringList errors;
    // The receiver lives in the test's thread, so these signals are queued and the list is touched
    // by one thread alone. They arrive when events are handled, which is why the count is awaited
    // further down with QTRY_COMPARE.
    connect(&worker, &VideoCoverThread::error, this, [&errors](const QString &text) { errors << text; });
    QElapsedTimer elapsed;
    elapsed.start();
    worker.start();
    // The draft folder is made before the probe runs, so its appearance shows that the worker has
    // got that far.
    QTRY_COMPARE(draftsOf(QStringLiteral("videos")).size(), 1);
    QTest::qWait(300);  // the probe is running
    worker.stop();
    // The fake tool sleeps for 60 s, so the worker can finish within 10 s if stop() ends the
    // child, not by waiting for it.
    QVERIFY(worker.wait(10000));
    appglobal.servicedir.clear();
    QVERIFY(elapsed.elapsed() < 20000);
    QTRY_COMPARE(errors.size(), 1);
    // Stopping is reported as a failure of the tool that was running, under its name.
    QVERIFY(errors[0].startsWith(QStringLiteral("ffprobe")));
    // The draft seen before the stop must be gone again.
    QCOMPARE(draftsOf(QStringLiteral("videos")), QStringList());
}

void TestVideoCoverThread::toolTimeOut()
{
    const std::atomic_bool stop{false};
    QElapsedTimer elapsed;
    elapsed.start();
    // The stop flag stays false, so the limit of 300 ms is what has to end the 30 s sleep. The
    // bound of 10 s leaves room for a slow machine and still proves that the sleep was cut short.
    const utool::ChildRun run = utool::run_child(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 300, &stop);
    QVERIFY(elapsed.elapsed() < 10000);
    QCOMPARE(run.status, utool::ChildRun::TimedOut);
    // The text names the tool passed in, not the program that ran: here a sleep is reported as
    // ffmpeg.
    QVERIFY(VideoCoverThread::tool_failure_text(QStringLiteral("ffmpeg"), run, 300).startsWith(QStringLiteral("ffmpeg 执行超时")));

    // An empty program name cannot be started, which must give a status of its own and not look
    // like a time-out.
    const utool::ChildRun missing = utool::run_child(QString(), {}, 300, &stop);
    QCOMPARE(missing.status, utool::ChildRun::FailedToStart);
    QVERIFY(VideoCoverThread::tool_failure_text(QStringLiteral("ffprobe"), missing, 300).startsWith(QStringLiteral("ffprobe 无法启动")));
}

void TestVideoCoverThread::titles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // A run of other characters becomes one underscore, so the blank and the opening bracket
    // together give one. The closing bracket would leave one at the end, and that is dropped.
    QTest::newRow("blanks and brackets") << "my video (final)" << "my_video_final";
    QTest::newRow("full-width colon") << "第1集：开始" << "第1集_开始";
    QTest::newRow("other scripts are words") << "Ünïcødé-名前 テスト" << "Ünïcødé_名前_テスト";
    // Nothing is left of a name without letters or digits, so a title may be empty.
    QTest::newRow("only symbols") << "!!! ??? ..." << "";
    // Underscores follow the same rule: the double one inside shrinks to one, those at both ends
    // go.
    QTest::newRow("underscores kept inside") << "__a__b__" << "a_b";
}

void TestVideoCoverThread::titles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(VideoCoverThread::sanitize_title(name), title);
}

void TestVideoCoverThread::sizes_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 0 << "0.00 B";
    // The unit changes at exactly 1024, so 1023 still shows as bytes. 1572864 is 1.5 * 1024 *
    // 1024.
    QTest::newRow("one below a KB") << 1023 << "1023.00 B";
    QTest::newRow("one KB") << 1024 << "1.00 KB";
    QTest::newRow("one and a half MB") << 1572864 << "1.50 MB";
}

void TestVideoCoverThread::sizes()
{
    QFETCH(int, bytes);
    QFETCH(QString, text);
    QFile f(m_drafts.filePath(QStringLiteral("size.bin")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // resize gives the file its length without writing the data, up to one and a half megabytes
    // here.
    QVERIFY(f.resize(bytes));
    f.close();
    // The result is optional, so an unset one fails here too, not just a wrong text.
    QCOMPARE(VideoCoverThread::get_file_size(f.fileName()), std::optional<QString>(text));
}

void TestVideoCoverThread::durationTexts_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Seconds are cut off, not rounded, and there is no hours field: 4503 s is 75 * 60 + 3 and
    // shows as 75:03, and 7507.99 s is 125 * 60 + 7.99 and shows as 125:07.
    QTest::newRow("fraction cut off") << 59.9 << "00:59";
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("minutes pass 60") << 4503.0 << "75:03";
    QTest::newRow("over two hours") << 7507.99 << "125:07";
}

void TestVideoCoverThread::durationTexts()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(VideoCoverThread::_get_strtime(seconds), text);
}

void TestVideoCoverThread::extensions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("ext");
    // Root and extension joined give the path again in each row. The last dot of the file name
    // splits it, but dots at the start of the name and dots in folder names do not count, so
    // ".mp4" is a name without an extension.
    QTest::newRow("last dot") << "/m/a.b.mp4" << "/m/a.b" << ".mp4";
    QTest::newRow("no dot") << "/m/clip" << "/m/clip" << "";
    QTest::newRow("only a leading dot") << "/m/.mp4" << "/m/.mp4" << "";
    QTest::newRow("after leading dots") << "/m/..a.srt" << "/m/..a" << ".srt";
    QTest::newRow("dot in a folder") << "/m.d/clip" << "/m.d/clip" << "";
    QTest::newRow("trailing dot") << "/m/a." << "/m/a" << ".";
}

void TestVideoCoverThread::extensions()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(QString, ext);
    // The parentheses keep the macro from taking the commas inside the pair as separators between
    // its arguments.
    QCOMPARE(VideoCoverThread::split_extension(path), (std::pair<QString, QString>{root, ext}));
}

QTEST_GUILESS_MAIN(TestVideoCoverThread)
#include "tst_videocoverthread.moc"
