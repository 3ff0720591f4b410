/*
 * Runs VideoExportWorker on small generated media with ffmpeg and reads back the files it writes,
 * for three kinds of job: burned-in subtitles, silence removal and dubbed video. initTestCase
 * makes the source, the subtitle file and the sound clips that the other slots share. A typical
 * slot builds a job map, attaches the Ends spies, runs the worker to its end, then checks the end
 * signal, the output and what is left on disk. appglobal is shared between the slots, so those
 * that set an encoder or an ffmpeg folder there put it back.
 */
#include "config/appglobal.h"
#include "server/export/exportlength.h"
#include "server/export/videoexportworker.h"
#include "support/exportfixture.h"
#include "support/testsupport.h"
#include "utils/media/utils_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace exportfixture;

namespace {

QVariantMap style()
{
    return {{"font_name", "Noto Sans CJK SC"}, {"font_size", 40},    {"color_hex", "#ffffff"},
            {"bg_color_hex", ""},              {"outline_color_hex", "#000000"}, {"outline_width", 3},
            {"margin_v", 30},                  {"alignment", 2},      {"styleindex", 0}};
}

// The workbench's rows of the working file below, as the export job carries them.
QVariantList subtitleRows()
{
    // Times are in SRT form, with a comma before the milliseconds. The second row's empty
    // translation matches the second cue of the file, which has a single line of text.
    return {QVariantMap{{"row", 0}, {"start", "00:00:00,500"}, {"end", "00:00:02,500"}, {"text", "Hello"}, {"translation", "你好"}},
            QVariantMap{{"row", 1}, {"start", "00:00:03,000"}, {"end", "00:00:05,000"}, {"text", "单行"}, {"translation", ""}}};
}

// Records every end signal of one run.
struct Ends {
    // Must be built before the worker starts, since a spy misses what was emitted earlier.
    // QSignalSpy records in the emitting thread, so the tests read it after run() has waited for
    // the worker.
    explicit Ends(VideoExportWorker &w) : finished(&w, &VideoExportWorker::run_finished), stopped(&w, &VideoExportWorker::onstop_bus),
                                          progress(&w, &VideoExportWorker::run_progress) {}
    QSignalSpy finished;
    QSignalSpy stopped;
    QSignalSpy progress;
    // Counts both kinds of end together, so a run that reported a result and a stop would give 2.
    // ok() looks at the finished signal alone, which is why tests compare count() with 1 as well.
    int count() const { return int(finished.size() + stopped.size()); }
    bool ok() const { return finished.size() == 1 && finished[0][0].toBool(); }
    // The second argument of run_finished is the written path on success and the message on
    // failure. After a stop there is no such signal and the text is empty.
    QString text() const { return finished.isEmpty() ? QString() : finished[0][1].toString(); }
};

bool run(VideoExportWorker &worker)
{
    worker.start();
    // Waits at most four minutes. On a timeout this returns false, so a hung export fails the
    // caller's QVERIFY instead of blocking the whole test run.
    return worker.wait(240000);
}

// Each decoded picture's time and length, as the container gives them.
QStringList picture_times(const QString &path)
{
    QProcess p;
    // csv=p=0 leaves out the section name, so a line starts with the pts itself. The values are
    // ticks of the stream's time base, not seconds, so two files compare equal only if they share
    // that time base.
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts,pkt_duration", "-of", "csv=p=0", path});
    p.waitForFinished(120000);
    QStringList times;
    // Only the first two fields are kept, whatever else follows on the line. If ffprobe gives
    // nothing the list stays empty, and the caller's check on the number of pictures fails.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            times << line.section(',', 0, 1);
    return times;
}

// The lowest PSNR of one picture of `a` against the same picture of `b`, in dB; -1 when unreadable.
double lowest_psnr(const QString &a, const QString &b)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-i", a, "-i", b, "-lavfi", "[0:v][1:v]psnr", "-f", "null", "-"});
    p.waitForFinished(120000);
    // ffmpeg writes its log, with the psnr filter's summary in it, to standard error. The last
    // "min:" is taken because the summary comes at the end of the run.
    const QString log = QString::fromUtf8(p.readAllStandardError());
    const qsizetype at = log.lastIndexOf("min:");
    if (at < 0)
        return -1;
    // Skips the four characters of "min:" and reads up to the next space: "min:34.5 max:41.2"
    // gives 34.5.
    const QString value = log.mid(at + 4).section(' ', 0, 0);
    // Identical pictures have no error and print "inf". 99 takes its place so that a perfect match
    // passes a lower limit such as 30, while the -1 above fails it.
    return value == "inf" ? 99 : value.toDouble();
}

// An engine folder whose ffmpeg is a shell script: `body` runs with $last the output, and the real
// ffmpeg's run is "$real" "$@". Its folder goes in appglobal.servicedir.
QString standInFfmpeg(const QString &service, const QString &body)
{
    const QString real = QStandardPaths::findExecutable("ffmpeg");
    QDir().mkpath(service + "/ffmpeg");
    QFile script(service + "/ffmpeg/ffmpeg");
    if (real.isEmpty() || !script.open(QIODevice::WriteOnly))
        return {};
    // The empty loop leaves the last argument in $last, which is where ffmpeg's command line has
    // its output. Both values go into a single arg() call, so a place marker inside the body would
    // not be filled in by mistake.
    script.write(QString("#!/bin/sh\n"
                         "real='%1'\n"
                         "for last in \"$@\"; do :; done\n"
                         "%2\n")
                     .arg(real, body)
                     .toUtf8());
    // Closing writes out the buffered text, and it has to come before the script is run: Linux
    // refuses to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return service;
}

// Hidden files are listed too, since a partial output whose name starts with a dot would otherwise
// go unseen. A folder that does not exist also gives an empty list, so the tests create it first.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

// QtTest runs the private slots in the order declared, with initTestCase first. The job builders
// stand under plain private so that they are not taken for tests.
class TestExportWorker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void encoderArguments_data();
    void encoderArguments();
    void dispatchAndDurations();
    void burnIn();
    void burnInIntoAwkwardFolder();
    void burnInPcmSoundGoesToAac();
    void burnInFailures_data();
    void burnInFailures();
    void burnInStop();
    void silenceRemoval();
    void silenceRemovalBatched_data();
    void silenceRemovalBatched();
    void silenceRemovalFailures();
    void dubbedVideo_data();
    void dubbedVideo();
    void dubbedVideoStop();
    void batchSeekKeepsFrames();
    void brokenWriteIsNoSuccess_data();
    void brokenWriteIsNoSuccess();

private:
    QVariantMap clipJob(const QByteArray &segments);
    QVariantMap dubJob(const QString &mode, bool sep, bool noSubtitle);
    // Everything the tests write goes under this folder, which is removed when the test object is
    // destroyed. The X's are replaced by random characters, so two runs do not meet.
    QTemporaryDir dir{testsupport::testHome() + "/exportXXXXXX"};
    QString video;
    QString srt;
};

void TestExportWorker::initTestCase()
{
    appglobal.servicedir.clear();
    // A folder of its own, because several tests list it afterwards and expect no subfolder.
    // Another program's folders in a common place would make those checks fail.
    utils_app.temppath = dir.filePath("temppath");
    video = dir.filePath("source.mp4");
    QVERIFY(make_video(video, 6));
    QVERIFY(make_video(dir.filePath("pcm.mov"), 2, {"-c:a", "pcm_s16le"}));
    QDir().mkpath(dir.filePath("draft"));
    srt = dir.filePath("draft/trans_subtitle_file.srt");
    QFile f(srt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1\n00:00:00,500 --> 00:00:02,500\nHello\n你好\n\n2\n00:00:03,000 --> 00:00:05,000\n单行\n\n");
    f.close();
    // The lengths are part of the sums in dubbedVideo_data. c1 fills row 0's second exactly, c2 is
    // 1.58 s too long for row 1 and c3 0.7 s too long for row 3. The overruns counted there, 1.5
    // and 0.62, are each 0.08 s less.
    for (const auto &[name, seconds] : std::vector<std::pair<QString, double>>{{"c1", 1.0}, {"c2", 2.58}, {"c3", 1.2}})
        QVERIFY(make_wav(dir.filePath("draft/" + name + ".wav"), seconds));
    // The source's own sound as a WAV file in the draft folder. silenceRemovalBatched passes it as
    // the outside audio of a job.
    QVERIFY(ffmpeg({"-i", video, "-vn", "-c:a", "pcm_s16le", dir.filePath("draft/audio_sep_back.wav")}));
}

void TestExportWorker::encoderArguments_data()
{
    QTest::addColumn<bool>("detected");
    QTest::addColumn<QString>("select");
    QTest::addColumn<int>("cq");
    QTest::addColumn<QStringList>("args");
    const QStringList nvenc{"-c:v", "h264_nvenc", "-pix_fmt", "yuv420p", "-preset", "p4", "-cq", "#cqtihuan#"};
    QTest::newRow("detected nvenc") << true << "h264_nvenc" << 18
                                    << QStringList{"-c:v", "h264_nvenc", "-pix_fmt", "yuv420p", "-preset", "p4", "-cq", "18"};
    // A chosen libx264 wins over the detected hardware encoder, and the quality number goes to
    // -crf instead of -cq.
    QTest::newRow("libx264 chosen") << true << "libx264" << 26
                                    << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "medium", "-crf", "26"};
    // With nothing detected, the choice of h264_nvenc falls back to libx264 and keeps the quality:
    // 23 becomes -crf 23.
    QTest::newRow("not detected yet") << false << "h264_nvenc" << 23
                                      << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "medium", "-crf", "23"};
}

void TestExportWorker::encoderArguments()
{
    QFETCH(bool, detected);
    QFETCH(QString, select);
    QFETCH(int, cq);
    QFETCH(QStringList, args);
    const VideoEncoder nvenc{"h264_nvenc", {"-c:v", "h264_nvenc", "-pix_fmt", "yuv420p", "-preset", "p4", "-cq", "#cqtihuan#"}};
    appglobal.set_video_encoder(detected ? std::optional<VideoEncoder>(nvenc) : std::nullopt);
    VideoExportWorker worker;
    worker.select_encoder = select;
    worker.cq = cq;
    // Called directly, without starting the worker, so nothing is encoded and the nvenc row needs
    // no such hardware.
    worker._choose_encoder();
    QCOMPARE(worker.encoder_args, args);
    QCOMPARE(worker.encoder, args[1]);
    // The detected pair itself keeps its placeholder.
    if (detected)
        QCOMPARE(appglobal.video_encoder()->args, nvenc.args);
    appglobal.set_video_encoder(std::nullopt);
}

void TestExportWorker::dispatchAndDurations()
{
    VideoExportWorker worker;
    // An empty result gives the general failure text, a result with an error gives that error, and
    // one with only an output path counts as finished.
    QCOMPARE(worker._dub_end({}).text, QString("导出失败了"));
    QCOMPARE(worker._dub_end({{"error", "坏了"}}).text, QString("坏了"));
    const auto ok = worker._dub_end({{"out_path", "/x.mp4"}});
    QCOMPARE(ok.kind, VideoExportWorker::JobEnd::Finished);
    // QCOMPARE leaves a double only a tiny relative tolerance, so the WAV length has to be
    // practically exact. The MP4's length below may be off by up to 0.1 s.
    QCOMPARE(worker.get_wave_duration(dir.filePath("draft/c2.wav")), 2.58);
    // An empty path and a missing file both have to throw, so that a caller cannot go on with a
    // length of zero.
    QVERIFY_THROWS_EXCEPTION(std::exception, VideoExportWorker::get_wave_duration(""));
    QVERIFY(qAbs(worker.get_media_duration(video) - 6.0) < 0.1);
    QVERIFY_THROWS_EXCEPTION(std::exception, worker.get_media_duration(dir.filePath("gone.mp4")));
}

void TestExportWorker::burnIn()
{
    VideoExportWorker worker(nullptr, {{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}});
    worker.video_path = video;
    worker.out_path = dir.filePath("out/burn.mp4");
    worker.duration = 6;
    QDir().mkpath(dir.filePath("out"));
    Ends ends(worker);
    QVERIFY(run(worker));
    QVERIFY2(ends.ok(), qPrintable(ends.text()));
    // One end signal and no more: a second one would reach the receiver as another finished
    // export.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.text(), dir.filePath("out/burn.mp4"));
    QCOMPARE(streams_of(ends.text()), (QStringList{"h264:video", "aac:audio"}));
    QVERIFY(qAbs(duration_of(ends.text()) - 6.0) < 0.15);
    // A burned-in video keeps the source's length: the export dialog shows that one.
    QVERIFY(!videoexport::planned_export_length({{"srt_filepath", srt}, {"expstylejson", style()}}, 6));
    QVERIFY(!ends.progress.isEmpty());
    QCOMPARE(ends.progress.last()[0].toInt(), 100);
    // The styled file is gone, and no partial file stays; a second export takes a free name.
    QVERIFY(!QFile::exists(dir.filePath("draft/trans_subtitle_file_styled.ass")));
    QCOMPARE(leftovers(dir.filePath("out")), QStringList{"burn.mp4"});
    // The first spies are still attached and record the second run too, but text() reads their
    // first entry. A fresh set makes that entry the new run's.
    Ends again(worker);
    QVERIFY(run(worker));
    QCOMPARE(again.text(), dir.filePath("out/burn_1.mp4"));
}

// In ffmpeg's filter syntax a colon parts options, a comma filters and a semicolon chains, while
// brackets name streams. A path put in unescaped would be read as part of the graph.
void TestExportWorker::burnInIntoAwkwardFolder()
{
    // Quote, colon, comma, brackets and semicolon in the folder of the subtitle file must not
    // change the filter graph.
    const QString folder = dir.filePath("it's: a, [odd]; 字幕");
    QDir().mkpath(folder);
    const QString copy = folder + "/sub.srt";
    // The subtitle file itself has to lie in the odd folder: burnIn shows that the styled .ass is
    // made beside it, and that is the file whose path carries these characters.
    QVERIFY(QFile::copy(srt, copy));
    VideoExportWorker worker(nullptr, {{"srt_filepath", copy}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}});
    worker.video_path = video;
    worker.out_path = folder + "/out.mp4";
    Ends ends(worker);
    QVERIFY(run(worker));
    QVERIFY2(ends.ok(), qPrintable(ends.text()));
    QVERIFY(QFile::exists(folder + "/out.mp4"));
}

// The source is a MOV with PCM sound, and the output's sound must have been encoded to AAC, not
// copied over. The duration is left unset here, and the export has to succeed without it.
void TestExportWorker::burnInPcmSoundGoesToAac()
{
    VideoExportWorker worker(nullptr, {{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}});
    worker.video_path = dir.filePath("pcm.mov");
    worker.out_path = dir.filePath("out/pcm.mp4");
    Ends ends(worker);
    QVERIFY(run(worker));
    QVERIFY2(ends.ok(), qPrintable(ends.text()));
    QCOMPARE(streams_of(ends.text()), (QStringList{"h264:video", "aac:audio"}));
}

void TestExportWorker::burnInFailures_data()
{
    QTest::addColumn<QVariantMap>("job");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fullDisk");  // the partial output written to /dev/full
    // This job lacks the subtitle rows as well, yet the message is about the style, so the style
    // is checked before the rows.
    QTest::newRow("empty style") << QVariantMap{{"srt_filepath", srt}} << "libx264" << "字幕样式为空" << false;
    QTest::newRow("no rows") << QVariantMap{{"srt_filepath", srt}, {"expstylejson", style()}}
                             << "libx264" << "压制失败：缺少字幕数据" << false;
    // Expects the encode to fail, so it holds only where h264_nvenc cannot run. The worker must
    // not switch to libx264 by itself; it tells the user to choose it.
    QTest::newRow("hardware encoder") << QVariantMap{{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}} << "h264_nvenc"
                                      << "硬件加速失败，请切换导出编码：libx264 重试" << false;
    QVariantMap commaFont = style();
    // Style lines of an .ass file are split at commas. This name would put 99 in the font size
    // field and the next part in the colour field, so it has to be refused.
    commaFont.insert("font_name", "Arial,99,&H000000FF&");
    QTest::newRow("font name with a comma") << QVariantMap{{"srt_filepath", srt}, {"expstylejson", commaFont}, {"srt_data_list", subtitleRows()}} << "libx264"
                                            << "导出失败了\n字幕字体名称无效：Arial,99,&H000000FF&" << false;
    QTest::newRow("full disk") << QVariantMap{{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}} << "libx264"
                               << "压制失败：磁盘空间不足，无法写入文件：" + dir.filePath("fail/out.mp4") << true;
}

void TestExportWorker::burnInFailures()
{
    QFETCH(QVariantMap, job);
    QFETCH(QString, select);
    QFETCH(QString, text);
    QFETCH(bool, fullDisk);
    appglobal.set_video_encoder(VideoEncoder{"h264_nvenc", {"-c:v", "h264_nvenc", "-pix_fmt", "yuv420p", "-cq", "#cqtihuan#"}});
    VideoExportWorker worker(nullptr, job);
    worker.video_path = video;
    worker.out_path = dir.filePath("fail/out.mp4");
    worker.select_encoder = select;
    QDir().mkpath(dir.filePath("fail"));
    // The partial output is written to /dev/full.
    if (fullDisk)
        appglobal.servicedir = standInFfmpeg(dir.filePath("fulldisk"), "ln -sf /dev/full \"$last\"\nexec \"$real\" \"$@\"");
    const auto restore = qScopeGuard([] { appglobal.servicedir.clear(); });
    Ends ends(worker);
    QVERIFY(run(worker));
    // Put back before the comparisons, because a failing one would leave the function with the
    // encoder still set for the tests that follow.
    appglobal.set_video_encoder(std::nullopt);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.finished[0][0].toBool(), false);
    QCOMPARE(ends.text(), text);
    // The rows share this folder, so a file left by an earlier row would show up here too.
    QCOMPARE(leftovers(dir.filePath("fail")), QStringList());
}

void TestExportWorker::burnInStop()
{
    VideoExportWorker worker(nullptr, {{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}});
    worker.video_path = video;
    worker.out_path = dir.filePath("stop/out.mp4");
    worker.duration = 6;
    worker.select_encoder = "libx264";
    QDir().mkpath(dir.filePath("stop"));
    // The direct connection runs the lambda in the thread that emits the signal, while the export
    // is under way. A queued call would wait for the main thread's event loop, and that thread is
    // blocked in wait().
    connect(&worker, &VideoExportWorker::run_progress, &worker, [&worker] { worker.on_stop(); }, Qt::DirectConnection);
    Ends ends(worker);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(run(worker));
    // A stop has its own signal: run_finished must stay silent, or the user would see a failure
    // for an export they cancelled.
    QCOMPARE(ends.stopped.size(), 1);
    QCOMPARE(ends.finished.size(), 0);
    QCOMPARE(leftovers(dir.filePath("stop")), QStringList());
    QVERIFY(!QFile::exists(dir.filePath("draft/trans_subtitle_file_styled.ass")));
}

// Writes the segments to one fixed file and returns a job that holds only its path. A later call
// overwrites that file, so a job has to be used before the next one is built with other segments.
QVariantMap TestExportWorker::clipJob(const QByteArray &segments)
{
    const QString json = dir.filePath("draft/video_clip_json.json");
    QFile f(json);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The buffered bytes reach the disk when f goes out of scope at the return, which is before a
    // worker opens the file.
    f.write(segments);
    return {{"is_clip", true}, {"is_dub", true}, {"item", QVariantMap{{"file_path", video}}}, {"video_clip_json", json},
            {"pinghua", 0.1}, {"volume", 150}};
}

void TestExportWorker::silenceRemoval()
{
    // With pinghua 0.1 each segment grows by 0.1 s at both ends: 0.5-1.5 becomes 0.4-1.6, and the
    // three pieces last 1.2 + 0.7 + 1.7 = 3.6 s.
    const QVariantMap job = clipJob(R"({"segments": [{"start": 0.5, "end": 1.5}, {"start": 2.5, "end": 3.0}, {"start": 4.0, "end": 5.5}]})");
    // The length the export dialog shows beforehand is the one written.
    const std::optional<double> planned = videoexport::planned_export_length(job, duration_of(video));
    QVERIFY(planned);
    QVERIFY2(qAbs(*planned - 3.6) < 0.01, qPrintable(QString::number(*planned)));
    QStringList checksums;
    for (int parallel : {1, 3}) {
        VideoExportWorker worker(nullptr, job);
        worker.out_path = dir.filePath(QString("clip/clip%1.mp4").arg(parallel));
        worker.clip_parallel = parallel;
        worker.clip_batch = 1;  // an encode per piece: the same frames however many run at once
        QDir().mkpath(dir.filePath("clip"));
        Ends ends(worker);
        QVERIFY(run(worker));
        QVERIFY2(ends.ok(), qPrintable(ends.text()));
        QCOMPARE(ends.count(), 1);
        // Pieces 0.4-1.6, 2.4-3.1, 3.9-5.6: 3.6 s.
        QVERIFY2(qAbs(duration_of(ends.text()) - *planned) < 0.12, qPrintable(QString::number(duration_of(ends.text()))));
        QCOMPARE(streams_of(ends.text()), (QStringList{"h264:video", "aac:audio"}));
        const QStringList frames = frame_checksums(ends.text());
        // 3.6 s at 25 pictures per second is 90, with two either way for rounding at the cuts.
        QVERIFY2(frames.size() >= 88 && frames.size() <= 92, qPrintable(QString::number(frames.size())));
        if (!checksums.isEmpty())
            QCOMPARE(frames, checksums);  // pieces at once give the same video as one after another
        checksums = frames;
    }
    QCOMPARE(QDir(*utils_app.temppath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestExportWorker::silenceRemovalBatched_data()
{
    QTest::addColumn<int>("parallel");
    QTest::addColumn<int>("batch");
    QTest::addColumn<bool>("external");
    // The rows spread the same three pieces over ffmpeg runs in different ways. Batch 0 sets no
    // limit of its own, so the split follows the parallel count: one batch at 1, one batch per
    // piece at 3.
    QTest::newRow("one batch") << 1 << 0 << false;
    QTest::newRow("batches of two and one") << 2 << 2 << false;
    QTest::newRow("a batch per piece") << 3 << 0 << false;
    QTest::newRow("one batch, outside audio") << 1 << 0 << true;
}

void TestExportWorker::silenceRemovalBatched()
{
    QFETCH(int, parallel);
    QFETCH(int, batch);
    QFETCH(bool, external);
    // Starts between pictures, some half-way (a rounding tie), lengths not whole pictures.
    QVariantMap job = clipJob(R"([{"start": 0.3, "end": 1.5}, {"start": 2.02, "end": 2.95}, {"start": 4.1, "end": 5.63}])");
    // No padding, so the pieces are cut at exactly the times given. This job also passes a bare
    // array, where silenceRemoval wraps the same kind of list in an object.
    job["pinghua"] = 0;
    if (external)
        job["item"] = QVariantMap{{"file_path", video}, {"audio_path", dir.filePath("draft/audio_sep_back.wav")}};
    QDir().mkpath(dir.filePath("batched"));
    const auto exported = [&](int width, int limit, const QString &name) {
        VideoExportWorker worker(nullptr, job);
        worker.out_path = dir.filePath("batched/" + name);
        // If the name were taken, the worker would write to a numbered one instead, as burnIn
        // shows.
        QFile::remove(*worker.out_path);
        worker.clip_parallel = width;
        worker.clip_batch = limit;
        Ends ends(worker);
        // QVERIFY returns without a value and cannot stand in a lambda that returns a string. The
        // failure is logged and an empty path returned, which the caller checks.
        if (!run(worker) || !ends.ok() || ends.count() != 1)
            qWarning() << ends.text();
        return ends.ok() ? ends.text() : QString();
    };
    // The reference encodes each piece in a run of its own, so the batched output is measured
    // against the plainest way of cutting.
    const QString reference = exported(3, 1, QString("reference%1.mp4").arg(external));
    const QString output = exported(parallel, batch, QString("batched_%1_%2_%3.mp4").arg(parallel).arg(batch).arg(external));
    QVERIFY(!reference.isEmpty() && !output.isEmpty());
    QCOMPARE(streams_of(output), (QStringList{"h264:video", "aac:audio"}));
    // Kept 1.2 + 0.93 + 1.53 s; each piece is whole pictures at 25 per second: 30 + 24 + 39.
    const QStringList times = picture_times(output);
    // 0.93 s is 23.25 pictures and 1.53 s is 38.25. Both count up to the next whole picture, which
    // gives 30 + 24 + 39 = 93.
    QCOMPARE(times.size(), 93);
    QCOMPARE(times, picture_times(reference));
    // The limit is less than one picture, which lasts 0.04 s.
    QVERIFY2(qAbs(duration_of(output) - duration_of(reference)) < 0.03,
             qPrintable(QString("%1 %2").arg(duration_of(output)).arg(duration_of(reference))));
    // The same source pictures in each place: a picture off by one would fall far below this.
    const double psnr = lowest_psnr(output, reference);
    QVERIFY2(psnr > 30, qPrintable(QString::number(psnr)));
    QCOMPARE(QDir(*utils_app.temppath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestExportWorker::silenceRemovalFailures()
{
    struct Case {
        QByteArray segments;
        QString text;
    };
    // "5" parses but holds no list of segments. The second case is a proper list whose segment,
    // 20-30 s, lies wholly after the end of the 6 s source, so no piece remains.
    for (const Case &c : {Case{"5", "压制失败：VAD 结果中没有有效语音片段"}, Case{R"([{"start": 20, "end": 30}])", "压制失败：没有可保留的片段"}}) {
        VideoExportWorker worker(nullptr, clipJob(c.segments));
        worker.out_path = dir.filePath("clip/fail.mp4");
        Ends ends(worker);
        QVERIFY(run(worker));
        QCOMPARE(ends.text(), c.text);
        // The planned length has to be empty where the export fails, so that no length is shown
        // for a file that cannot be made.
        QVERIFY(!videoexport::planned_export_length(clipJob(c.segments), 6));
    }
    // This job names no segments file either, and the missing source is what gets reported.
    VideoExportWorker missing(nullptr, {{"is_clip", true}, {"item", QVariantMap{{"file_path", dir.filePath("gone.mp4")}}}});
    Ends ends(missing);
    QVERIFY(run(missing));
    QCOMPARE(ends.text(), QString("压制失败：原视频文件不见了"));
}

QVariantMap TestExportWorker::dubJob(const QString &mode, bool sep, bool noSubtitle)
{
    // Builds one row. A null clip gives an empty successpath, and dub_error is present only in a
    // row that failed.
    const auto row = [this](int n, const char *start, const char *end, const char *clip, const char *error = nullptr) {
        // Row 3 has nothing to show: it gets no subtitle line and the export goes on.
        const QString text = n == 3 ? "" : "源文本";
        QVariantMap r{{"row", n}, {"start", start}, {"end", end}, {"text", text}, {"translation", text},
                      {"voices", QVariantMap()}, {"state", true}, {"successpath", clip ? dir.filePath(QString("draft/") + clip) : ""}};
        if (error)
            r.insert("dub_error", error);
        return r;
    };
    // Each row tests a different case: row 0 fits, row 1 overruns, row 2 starts at 2.5 while row 1
    // still lasts to 3.0, row 3 has no text but has sound, and row 4 failed and has no clip. The
    // expected lengths depend on these times.
    const QVariantList rows{row(0, "00:00:00,500", "00:00:01,500", "c1.wav"), row(1, "00:00:02,000", "00:00:03,000", "c2.wav"),
                            row(2, "00:00:02,500", "00:00:02,800", "c1.wav"), row(3, "00:00:04,000", "00:00:04,500", "c3.wav"),
                            row(4, "00:00:05,000", "00:00:05,500", nullptr, "失败")};
    return {{"is_dub", true},
            {"is_sep", sep},
            {"not_subtitle", noSubtitle},
            {"item", QVariantMap{{"vid", "v1"}, {"draftdir", dir.filePath("draft")}, {"file_path", video}}},
            {"expstylejson", style()},
            {"srt_data_list", rows},
            {"select_yinhuaduiqi", QVariantMap{{"name", mode}, {"title", mode}}}};
}

void TestExportWorker::dubbedVideo_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("sep");
    QTest::addColumn<bool>("noSubtitle");
    QTest::addColumn<int>("batch");
    QTest::addColumn<double>("length");
    // Slots 1.5 (0-1.5), 3.0 (1.5-3.0 with 1.5 s of overrun), the overlapped row 2 moves the cut
    // back to 2.8, 2.32 (2.8-4.5 with 0.62 overrun), then the tail 4.5-6.0 that the failed last
    // row leaves: 8.32 s. Borrowing takes 0.5 s of the pause before the failed row: 7.82 s.
    QTest::newRow("speed, background, subtitles") << "speedframe" << true << false << 100 << 8.32;
    // Two rows a batch splits the five rows into 2, 2 and 1. The total has to stay the same as
    // with everything in one batch.
    QTest::newRow("repeat, batches of 2") << "repeatframe" << false << false << 2 << 8.32;
    // Row 3 ends at 4.5 and row 4 starts at 5.0, so there is 0.5 s to borrow: 8.32 - 0.5 = 7.82.
    QTest::newRow("borrow, no subtitles") << "borrframe" << true << true << 100 << 7.82;
    // The last batch holds only the failed row and still gets the tail.
    QTest::newRow("pause, one row a batch") << "pauseframe" << false << true << 1 << 8.32;
}

void TestExportWorker::dubbedVideo()
{
    QFETCH(QString, mode);
    QFETCH(bool, sep);
    QFETCH(bool, noSubtitle);
    QFETCH(int, batch);
    QFETCH(double, length);
    // The length the export dialog shows beforehand is the one written.
    const std::optional<double> planned = videoexport::planned_export_length(dubJob(mode, sep, noSubtitle), duration_of(video));
    QVERIFY(planned);
    // The plan is arithmetic and has to be within 0.05 s. The written file, checked further down,
    // gets 0.25 s because it is made of whole pictures and audio frames.
    QVERIFY2(qAbs(*planned - length) < 0.05, qPrintable(QString::number(*planned)));
    VideoExportWorker worker(nullptr, dubJob(mode, sep, noSubtitle));
    worker.out_path = dir.filePath("dub/" + mode + ".mp4");
    worker.batch_size = batch;
    QDir().mkpath(dir.filePath("dub"));
    Ends ends(worker);
    QSignalSpy notices(&worker, &VideoExportWorker::run_notice);
    QVERIFY(run(worker));
    QVERIFY2(ends.ok(), qPrintable(ends.text()));
    QCOMPARE(ends.count(), 1);
    QCOMPARE(streams_of(ends.text()), (QStringList{"h264:video", "aac:audio"}));
    QVERIFY2(qAbs(duration_of(ends.text()) - length) < 0.25, qPrintable(QString::number(duration_of(ends.text()))));
    // One notice for the whole run, even where the rows go through in several batches.
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0][0].toString().contains("3"));
    QCOMPARE(QDir(*utils_app.temppath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestExportWorker::dubbedVideoStop()
{
    VideoExportWorker worker(nullptr, dubJob("speedframe", true, false));
    worker.out_path = dir.filePath("dub/stopped.mp4");
    // Stops at a known point of the work, picked by the message text. If the worker's wording
    // changes, on_stop is not called here and the test fails at the count of stop signals.
    connect(&worker, &VideoExportWorker::run_message, &worker,
            [&worker](const QString &text) {
                if (text == "正在处理视频数据")
                    worker.on_stop();
            },
            Qt::DirectConnection);
    Ends ends(worker);
    QVERIFY(run(worker));
    QCOMPARE(ends.stopped.size(), 1);
    QCOMPARE(ends.finished.size(), 0);
    QVERIFY(!QFile::exists(dir.filePath("dub/stopped.mp4")));
    QCOMPARE(QDir(*utils_app.temppath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestExportWorker::batchSeekKeepsFrames()
{
    // A long-ish source so the later batches start well past the first key frame.
    const QString longVideo = dir.filePath("long.mp4");
    QVERIFY(make_video(longVideo, 12));
    QVariantList rows;
    for (int i = 0; i < 10; ++i) {
        // Pads the seconds to six characters with three decimals and then swaps the point for a
        // comma: 1.2 becomes "00:00:01,200".
        const auto t = [](double s) { return QString("00:00:%1").arg(s, 6, 'f', 3, QChar('0')).replace('.', ','); };
        // Rows last 0.8 s and take c1 (1.0 s) and c2 (2.58 s) in turn, so each clip is longer than
        // its row and the pictures have to be stretched everywhere.
        rows << QVariantMap{{"row", i}, {"start", t(i + 0.2)}, {"end", t(i + 1.0)}, {"text", "t"},
                            {"successpath", dir.filePath(i % 2 ? "draft/c2.wav" : "draft/c1.wav")}};
    }
    QStringList checksums;
    // The first round, without the seek, gives the checksums that the second has to match picture
    // by picture. A seek that landed one picture off would shift what follows.
    for (bool seek : {false, true}) {
        VideoExportWorker worker(nullptr, {{"is_dub", true}, {"not_subtitle", true},
                                           {"item", QVariantMap{{"vid", "s"}, {"draftdir", dir.filePath("draft")}, {"file_path", longVideo}}},
                                           {"srt_data_list", rows}, {"select_yinhuaduiqi", QVariantMap{{"name", "repeatframe"}}}});
        worker.out_path = dir.filePath(QString("seek/%1.mp4").arg(seek));
        // Ten rows make batches of 3, 3, 3 and 1, so the seek is used well into the source.
        worker.batch_size = 3;
        worker.batch_input_seek = seek;
        QDir().mkpath(dir.filePath("seek"));
        Ends ends(worker);
        QVERIFY(run(worker));
        QVERIFY2(ends.ok(), qPrintable(ends.text()));
        const QStringList frames = frame_checksums(ends.text());
        // Makes sure there is something to compare: two empty lists would be equal as well.
        QVERIFY(frames.size() > 250);
        if (!checksums.isEmpty())
            QCOMPARE(frames, checksums);
        checksums = frames;
    }
}

void TestExportWorker::brokenWriteIsNoSuccess_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("pattern");  // the outputs the stand-in breaks, as a shell pattern
    QTest::addColumn<bool>("logged");      // it says so as ffmpeg 5.1 does, else it only cuts the file
    QTest::addColumn<QString>("text");     // what the failure says
    const QString disk = "磁盘空间不足";
    const QString incomplete = "导出的视频文件不完整";
    QTest::newRow("burn-in, trailer") << "burn" << "*.vesk-part" << true << disk;
    // With exit code 0 and no line in the log, the short file itself is the only sign of failure,
    // so the worker has to check what was written.
    QTest::newRow("burn-in, cut without a word") << "burn" << "*.vesk-part" << false << incomplete;
    QTest::newRow("silence removal, the join") << "clip" << "*.vesk-part" << true << disk;
    // Cuts an intermediate piece instead of the final file, so the fault has to be noticed before
    // or at the join.
    QTest::newRow("silence removal, a piece") << "clip" << "*/segment_*" << true << disk;
    QTest::newRow("dubbed video, the last merge") << "dub" << "*/final_*" << true << disk;
    QTest::newRow("dubbed video, cut without a word") << "dub" << "*/final_*" << false << incomplete;
}

// ffmpeg 5.1 at a full disk ends with exit code 0 after "Error writing trailer": a stand-in runs
// the real ffmpeg, then cuts the chosen output in half and says so (or not), and exits with 0.
void TestExportWorker::brokenWriteIsNoSuccess()
{
    QFETCH(QString, job);
    QFETCH(QString, pattern);
    QFETCH(bool, logged);
    QFETCH(QString, text);
    static int round = 0;
    ++round;
    // A real failure of ffmpeg passes through with its own exit code. Otherwise the output that
    // matches the pattern is cut to half its size, and the shell's no-op ":" takes the place of
    // the log line in the silent rows.
    const QString service = standInFfmpeg(dir.filePath(QString("standin%1").arg(round)),
                                          QString("\"$real\" \"$@\" || exit $?\n"
                                                  "case \"$last\" in\n"
                                                  "  %1)\n"
                                                  "    size=$(stat -c %s \"$last\")\n"
                                                  "    truncate -s $((size / 2)) \"$last\"\n"
                                                  "    %2\n"
                                                  "    ;;\n"
                                                  "esac\n"
                                                  "exit 0")
                                              .arg(pattern, logged ? "echo \"Error writing trailer of $last: No space left on device\" >&2" : ":"));
    // Empty when no ffmpeg was found or the script could not be written.
    QVERIFY(!service.isEmpty());
    appglobal.servicedir = service;
    const auto restore = qScopeGuard([] { appglobal.servicedir.clear(); });

    const QString folder = dir.filePath(QString("broken%1").arg(round));
    QVERIFY(QDir().mkpath(folder));
    QVariantMap record;
    if (job == "burn")
        record = {{"srt_filepath", srt}, {"expstylejson", style()}, {"srt_data_list", subtitleRows()}};
    else if (job == "clip")
        record = clipJob(R"([{"start": 0.5, "end": 1.5}, {"start": 2.5, "end": 3.0}, {"start": 4.0, "end": 5.5}])");
    else
        record = dubJob("speedframe", false, false);
    VideoExportWorker worker(nullptr, record);
    worker.video_path = video;
    // The path and length are set for each kind of job, though the clip and dub jobs also name
    // their source inside "item".
    worker.out_path = folder + "/out.mp4";
    worker.duration = 6;
    worker.clip_parallel = 2;
    worker.clip_batch = 1;
    Ends ends(worker);
    QVERIFY(run(worker));
    QCOMPARE(ends.count(), 1);
    QVERIFY2(!ends.ok(), qPrintable(ends.text()));
    // Only part of the text is compared, since the rest of the message differs between the three
    // kinds of job.
    QVERIFY2(ends.text().contains(text), qPrintable(ends.text()));
    // Nothing under the output's name nor beside it, and no work folder stays.
    QCOMPARE(leftovers(folder), QStringList());
    QCOMPARE(QDir(*utils_app.temppath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestExportWorker)
#include "tst_exportworker.moc"
