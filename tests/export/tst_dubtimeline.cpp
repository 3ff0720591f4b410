/*
 * Checks how dubbed subtitle rows are laid on the source video as ffmpeg filter lines.
 * process_dub_row takes one row at a time: it cuts the source from the previous cut to the row's
 * end, stretches that segment when the speech needs longer, adds the lines to a DubBatch and moves
 * the DubTimelineState on. Because the state carries the last cut and the output length from row
 * to row, rows must be fed in order. append_dub_tail then adds what is left of the source, and
 * batch_filter_script joins the picture lines into one script. Clip lengths and file checks are
 * faked, so no media is needed.
 */
#include "server/export/dubtimeline.h"

#include <QTest>

using namespace videoexport;

namespace {

srtrow::srt_row row(const QString &start, const QString &end, const QString &clip = "clip.wav", const QString &dub_error = {})
{
    srtrow::srt_row r;
    r.start = start;
    r.end = end;
    r.text = "源";
    r.translation = "译";
    r.successpath = clip;
    // The error is set only when one is given, because its presence decides whether a row with no
    // clip is skipped or fails the job.
    if (!dub_error.isEmpty())
        r.dub_error = dub_error;
    return r;
}

// Clips named by their length: "1.5.wav" lasts 1.5 s.
DubRowContext context(const QString &mode, double source_length = 60)
{
    // next_start is left unset here, which makes the row count as the last one; the borrowing test
    // sets it where a row follows.
    DubRowContext c;
    c.duiqi_typename = mode;
    c.source_length = source_length;
    c.wave_duration = [](const QString &path) { return QString(path).remove(".wav").toDouble(); };
    c.file_exists = [](const QString &path) { return !path.startsWith("missing"); };
    return c;
}

}  // namespace

// Every test that processes rows makes its own state and batch, so none depends on the cut another
// one left behind.
class TestDubTimeline : public QObject {
    Q_OBJECT
private slots:
    void plainRow();
    void alignmentModes_data();
    void alignmentModes();
    void borrowing_data();
    void borrowing();
    void repeatFillsItsSlot();
    void skippedRows();
    void rowsPastTheSourceEnd();
    void failures();
    void unreadableTimesFailTheRow_data();
    void unreadableTimesFailTheRow();
    void delays_data();
    void delays();
    void tailAndConcat();
    void atempo_data();
    void atempo();
};

void TestDubTimeline::plainRow()
{
    DubTimelineState state;
    DubBatch batch;
    const DubRowResult r = process_dub_row(row("00:00:01,000", "00:00:03,000", "1.5.wav"), context("speedframe"), state, batch);
    QCOMPARE(r.kind, DubRowResult::Segment);
    // The segment starts at 0, not at the row's 1 s: the silent stretch before a row belongs to
    // that row's segment, so the picture has no holes.
    QCOMPARE(batch.picture_lines, QStringList{"[0:v]trim=start=0.000:end=3.000,setpts=PTS-STARTPTS[v_sub_0]"});
    QCOMPARE(batch.background_lines, QStringList{"[0:a]atrim=start=0.000:end=3.000,asetpts=PTS-STARTPTS[s0]"});
    // 0.08 s is taken off the clip's 1.5 s. The speech then runs from 1.0 to 2.42, inside the 3 s
    // segment, so nothing is stretched.
    QCOMPARE(r.audio.audio_dur, 1.42);
    // The delay counts from the start of the segment; it equals the row's start here because the
    // cut was still at 0.
    QCOMPARE(r.audio.delay_ms, 1000);
    QCOMPARE(r.audio.target_duration, 3.0);
    QCOMPARE(r.span.allseg_start_abs, 1.0);
    QCOMPARE(r.span.allsub_end_abs, 2.42);
    QCOMPARE(r.span.translation, QString("译"));
    QCOMPARE(state.prev_end_sec, 3.0);
    QCOMPARE(state.current_timeline_offset, 3.0);
    QCOMPARE(batch.batch_valid_count, 1);
    // A speech overrun of no more than 0.001 s keeps the plain form.
    const DubRowResult r2 = process_dub_row(row("00:00:04,000", "00:00:05,000", "1.0805.wav"), context("speedframe"), state, batch);
    // The clip gives 1.0805 - 0.08 = 1.0005 s of speech for a 1 s row, an overrun of 0.0005 s.
    QCOMPARE(r2.kind, DubRowResult::Segment);
    QCOMPARE(batch.picture_lines.last(), "[0:v]trim=start=3.000:end=5.000,setpts=PTS-STARTPTS[v_sub_1]");
}

// Each mode gets the same overrun: speech of 3.08 - 0.08 = 3 s starting at 1 s ends at 4 s, while
// the segment has 3 s of picture. The missing second comes from slowing the picture by 4 / 3, from
// holding the last frame, or from playing the last second again.
void TestDubTimeline::alignmentModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("picture");
    QTest::newRow("speedframe") << "speedframe"
                                << QStringList{"[0:v]trim=start=0.000:end=3.000,setpts=(PTS-STARTPTS)*1.3333[v_sub_0]"};
    QTest::newRow("pauseframe") << "pauseframe"
                                << QStringList{"[0:v]trim=start=0.000:end=3.000,setpts=PTS-STARTPTS,tpad=stop_mode=clone:"
                                               "stop_duration=1.000[v_sub_0]"};
    QTest::newRow("repeatframe") << "repeatframe"
                                 << QStringList{"[0:v]trim=start=0.000:end=3.000,setpts=PTS-STARTPTS[v_main_0]",
                                                "[0:v]trim=start=2.000:end=3.000,setpts=PTS-STARTPTS[v_tail_0]",
                                                "[v_main_0][v_tail_0]concat=n=2:v=1:a=0[v_sub_0]"};
}

void TestDubTimeline::alignmentModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, picture);
    DubTimelineState state;
    DubBatch batch;
    const DubRowResult r = process_dub_row(row("00:00:01,000", "00:00:03,000", "3.08.wav"), context(mode), state, batch);
    QCOMPARE(r.kind, DubRowResult::Segment);
    QCOMPARE(batch.picture_lines, picture);
    // The background is slowed in the same way in all three modes, by 3 / 4 = 0.75, so that it too
    // lasts 4 s.
    QCOMPARE(batch.background_lines,
             QStringList{"[0:a]atrim=start=0.000:end=3.000,asetpts=PTS-STARTPTS,atempo=0.7500[s0]"});
    QCOMPARE(r.audio.target_duration, 4.0);
    QCOMPARE(state.current_timeline_offset, 4.0);
    QCOMPARE(r.span.allsub_end_abs, 4.0);
}

// This mode first takes picture from the pause after the row and repeats frames only for what is
// still missing. The speech needs 4 s in every case.
void TestDubTimeline::borrowing_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("picture");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("cut");
    // The pause up to 3.6 gives 0.6 s of the missing second; the other 0.4 s replays 3.2 to 3.6.
    // The background fills the rest by slowing to 3.6 / 4 = 0.9.
    QTest::newRow("pause, then repeat")
        << "00:00:03,600"
        << QStringList{"[0:v]trim=start=0.000:end=3.600,setpts=PTS-STARTPTS[v_main_0]",
                       "[0:v]trim=start=3.200:end=3.600,setpts=PTS-STARTPTS[v_tail_0]",
                       "[v_main_0][v_tail_0]concat=n=2:v=1:a=0[v_sub_0]"}
        << "[0:a]atrim=start=0.000:end=3.600,asetpts=PTS-STARTPTS,atempo=0.9000[s0]" << 3.6;
    // The next row starts at 5, yet the cut stops at 4, where the speech ends. The rest of the
    // pause is left for the next segment.
    QTest::newRow("pause covers it") << "00:00:05,000"
                                     << QStringList{"[0:v]trim=start=0.000:end=4.000,setpts=PTS-STARTPTS[v_sub_0]"}
                                     << "[0:a]atrim=start=0.000:end=4.000,asetpts=PTS-STARTPTS[s0]" << 4.0;
    // The last row borrows up to the end of the source (here 3.5 s).
    QTest::newRow("last row") << ""
                              << QStringList{"[0:v]trim=start=0.000:end=3.500,setpts=PTS-STARTPTS[v_main_0]",
                                             "[0:v]trim=start=3.000:end=3.500,setpts=PTS-STARTPTS[v_tail_0]",
                                             "[v_main_0][v_tail_0]concat=n=2:v=1:a=0[v_sub_0]"}
                              << "[0:a]atrim=start=0.000:end=3.500,asetpts=PTS-STARTPTS,atempo=0.8750[s0]" << 3.5;
}

void TestDubTimeline::borrowing()
{
    QFETCH(QString, next);
    QFETCH(QStringList, picture);
    QFETCH(QString, background);
    QFETCH(double, cut);
    DubRowContext c = context("borrframe", 3.5);
    if (!next.isEmpty())
        c.next_start = next;
    DubTimelineState state;
    DubBatch batch;
    const DubRowResult r = process_dub_row(row("00:00:01,000", "00:00:03,000", "3.08.wav"), c, state, batch);
    QCOMPARE(batch.picture_lines, picture);
    QCOMPARE(batch.background_lines, QStringList{background});
    QCOMPARE(r.audio.target_duration, 4.0);
    // The cut has to move past the borrowed stretch, or the next segment would show it a second
    // time.
    QCOMPARE(state.prev_end_sec, cut);
}

void TestDubTimeline::repeatFillsItsSlot()
{
    // 5 s past a 3 s segment: the tail is the whole segment and the last frame is held for the
    // 2 s left, so the picture lasts the slot's 8 s.
    DubTimelineState state;
    DubBatch batch;
    const DubRowResult r = process_dub_row(row("00:00:00,000", "00:00:03,000", "8.08.wav"), context("repeatframe"), state, batch);
    QCOMPARE(r.audio.target_duration, 8.0);
    QCOMPARE(batch.picture_lines[1], "[0:v]trim=start=0.000:end=3.000,setpts=PTS-STARTPTS[v_tail_0]");
    // tpad comes after concat so that the frame held is the last one of the repeat. The 3 s
    // segment played twice gives 6 s, and 2 s more make 8.
    QCOMPARE(batch.picture_lines[2], "[v_main_0][v_tail_0]concat=n=2:v=1:a=0,tpad=stop_mode=clone:stop_duration=2.000[v_sub_0]");
}

// Rows that yield no segment must leave the labels unbroken: the row after a skipped one gets
// v_sub_1, not v_sub_2, since the concat line counts labels up from 0 with no gaps.
void TestDubTimeline::skippedRows()
{
    DubTimelineState state;
    DubBatch batch;
    const DubRowContext c = context("speedframe");
    QCOMPARE(process_dub_row(row("00:00:00,000", "00:00:02,000", "1.wav"), c, state, batch).kind, DubRowResult::Segment);
    // The recorded dubbing error is what makes this Skipped; the same missing clip without one is
    // Failed, as the failures test shows.
    QCOMPARE(process_dub_row(row("00:00:02,000", "00:00:04,000", "missing.wav", "合成失败"), c, state, batch).kind,
             DubRowResult::Skipped);
    QCOMPARE(process_dub_row(row("00:00:04,000", "00:00:06,000", "1.wav"), c, state, batch).kind, DubRowResult::Segment);
    // The failed row's stretch belongs to the next segment.
    QCOMPARE(batch.picture_lines[1], "[0:v]trim=start=2.000:end=6.000,setpts=PTS-STARTPTS[v_sub_1]");
    // A row ending before the cut is skipped and moves the cut back.
    QCOMPARE(process_dub_row(row("00:00:03,000", "00:00:04,000", "1.wav"), c, state, batch).kind, DubRowResult::Overlapped);
    QCOMPARE(state.prev_end_sec, 4.0);
    // Neither the skipped row nor the overlapped one is counted.
    QCOMPARE(state.valid_clips_count, 2);
}

// A row that runs past the end of the source is cut there and its speech lengthens the picture;
// one that starts after the end is left out: the timeline never outlasts its picture.
void TestDubTimeline::rowsPastTheSourceEnd()
{
    DubTimelineState state;
    DubBatch batch;
    const DubRowContext c = context("speedframe", 10);
    DubRowResult r = process_dub_row(row("00:00:08,000", "00:00:14,000", "3.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::Segment);
    // The row's end of 14 is cut to 10. Speech of 3 - 0.08 = 2.92 s from 8 s ends at 10.92, so the
    // picture is slowed by 10.92 / 10 = 1.092 and the background by 10 / 10.92 = 0.9158.
    QCOMPARE(batch.picture_lines, QStringList{"[0:v]trim=start=0.000:end=10.000,setpts=(PTS-STARTPTS)*1.0920[v_sub_0]"});
    QCOMPARE(batch.background_lines,
             QStringList{"[0:a]atrim=start=0.000:end=10.000,asetpts=PTS-STARTPTS,atempo=0.9158[s0]"});
    QCOMPARE(r.audio.target_duration, 10.92);
    QCOMPARE(r.span.allsub_end_abs, 10.92);
    QCOMPARE(state.prev_end_sec, 10.0);
    r = process_dub_row(row("00:00:12,000", "00:00:15,000", "1.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::PastEnd);
    // A start exactly at the end of the source counts as past it, since no picture is left to
    // show.
    r = process_dub_row(row("00:00:10,000", "00:00:11,000", "1.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::PastEnd);
    QCOMPARE(batch.batch_valid_count, 1);
    QCOMPARE(state.current_timeline_offset, 10.92);
    // The cut already stands at the source's end, so there is no tail to add.
    QVERIFY(!append_dub_tail(c.source_length, state, batch));
    // Without a measured length nothing is cut.
    DubTimelineState open;
    DubBatch all;
    QCOMPARE(process_dub_row(row("00:00:12,000", "00:00:14,000", "1.wav"), context("speedframe", 0), open, all).kind,
             DubRowResult::Segment);
    QCOMPARE(open.prev_end_sec, 14.0);
}

void TestDubTimeline::failures()
{
    DubTimelineState state;
    DubBatch batch;
    DubRowContext c = context("speedframe");
    c.position = 130;
    // No dubbing error is recorded on this row, so the missing clip stops the job, and the message
    // names the row by the context's position.
    DubRowResult r = process_dub_row(row("00:00:00,000", "00:00:02,000", "missing.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::Failed);
    QCOMPARE(r.failure, QString("第[130]行字幕没有配音"));
    // An empty path needs a check of its own: the faked file_exists says yes to it, as it refuses
    // only names that begin with "missing".
    QCOMPARE(process_dub_row(row("00:00:00,000", "00:00:02,000", ""), c, state, batch).failure, QString("第[130]行字幕没有配音"));
    // An unknown mode fails only where the speech overruns its segment.
    c = context("other");
    // 0.92 s of speech fits the 2 s row, so the mode is not looked at; the next row has 2.92 s for
    // 1 s and needs it.
    QCOMPARE(process_dub_row(row("00:00:00,000", "00:00:02,000", "1.wav"), c, state, batch).kind, DubRowResult::Segment);
    r = process_dub_row(row("00:00:02,000", "00:00:03,000", "3.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::Failed);
    QCOMPARE(r.failure, QString("不支持的音画对齐方式"));
}

void TestDubTimeline::unreadableTimesFailTheRow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("start with letters") << "00:0x,000" << "00:00:06,000";
    QTest::newRow("end is text") << "00:00:05,000" << "soon";
    QTest::newRow("no end") << "00:00:05,000" << "";
}

// A time that does not read ends the job with the row named, rather than being read as 0,
// which would make the segment replay the source from its beginning.
void TestDubTimeline::unreadableTimesFailTheRow()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    DubTimelineState state;
    // The cut starts at 4 rather than 0, so that a row that fails but still moves it would be
    // noticed below.
    state.prev_end_sec = 4.0;
    DubBatch batch;
    DubRowContext c = context("speedframe");
    c.position = 7;
    const DubRowResult r = process_dub_row(row(start, end, "1.wav"), c, state, batch);
    QCOMPARE(r.kind, DubRowResult::Failed);
    QCOMPARE(r.failure, QString("第[7]行字幕时间无法识别"));
    QCOMPARE(state.prev_end_sec, 4.0);
    QVERIFY(batch.picture_lines.isEmpty());
}

// The state is fresh and the cut at 0, so the delay is simply the row's start in milliseconds.
// Both a dot and a comma are taken before the fraction.
void TestDubTimeline::delays_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<double>("audioDur");
    // The fraction of a row's time counts milliseconds, as SRT readers take it.
    QTest::newRow("four-digit fraction") << "00:00:00.0025" << "1.wav" << qint64(25) << 0.92;
    // The digits are read as a whole number of milliseconds: ",35" is 35 ms, not 350.
    QTest::newRow("two-digit fraction") << "00:00:00,35" << "1.wav" << qint64(35) << 0.92;
    QTest::newRow("no fraction") << "00:00:01" << "1.wav" << qint64(1000) << 0.92;
    // Taking 0.08 s off a 0.05 s clip would leave less than nothing, so its length stays as it is.
    QTest::newRow("short clip kept whole") << "00:00:00.500" << "0.05.wav" << qint64(500) << 0.05;
}

void TestDubTimeline::delays()
{
    QFETCH(QString, start);
    QFETCH(QString, clip);
    QFETCH(qint64, delay);
    QFETCH(double, audioDur);
    DubTimelineState state;
    DubBatch batch;
    const DubRowResult r = process_dub_row(row(start, "00:00:02,000", clip), context("speedframe"), state, batch);
    QCOMPARE(r.audio.delay_ms, delay);
    QCOMPARE(r.audio.audio_dur, audioDur);
}

void TestDubTimeline::tailAndConcat()
{
    DubTimelineState state;
    state.prev_end_sec = 50;
    DubBatch batch;
    // One segment is taken as present already, so the tail must get the label v_sub_1.
    batch.batch_valid_count = 1;
    QVERIFY(append_dub_tail(60, state, batch));
    QCOMPARE(batch.picture_lines, QStringList{"[0:v]trim=start=50.000:end=60.000,setpts=PTS-STARTPTS[v_sub_1]"});
    // The offset grows by the tail's own length, 60 - 50 = 10, as it started at 0 here.
    QCOMPARE(state.current_timeline_offset, 10.0);
    QCOMPARE(batch.batch_valid_count, 2);
    // A second call adds nothing, so the tail cannot end up in the video twice.
    QVERIFY(!append_dub_tail(60, state, batch));
    QCOMPARE(batch_concat_line(3), QString("[v_sub_0][v_sub_1][v_sub_2]concat=n=3:v=1:a=0[v]"));
    // Supplies the line for the segment that was only counted so far; the concat line names
    // v_sub_0, and a label no line defines would make ffmpeg reject the graph.
    batch.picture_lines.prepend("[0:v]a[v_sub_0]");
    QCOMPARE(batch_filter_script(batch), QString("[0:v]a[v_sub_0];\n[0:v]trim=start=50.000:end=60.000,setpts=PTS-STARTPTS"
                                                 "[v_sub_1];\n[v_sub_0][v_sub_1]concat=n=2:v=1:a=0[v]"));
}

// One atempo filter cannot go below 0.5, and above 2.0 it drops samples, so larger changes are
// split into steps whose product is the tempo: 0.5 * 0.5 * 0.8 = 0.2 and 2 * 2 * 1.25 = 5. Exactly
// 0.5 still fits one filter. The full steps are written short, the last one with four decimals.
void TestDubTimeline::atempo_data()
{
    QTest::addColumn<double>("tempo");
    QTest::addColumn<QString>("chain");
    QTest::newRow("0.75") << 0.75 << "atempo=0.7500";
    QTest::newRow("0.5") << 0.5 << "atempo=0.5000";
    QTest::newRow("0.25") << 0.25 << "atempo=0.5,atempo=0.5000";
    QTest::newRow("0.2") << 0.2 << "atempo=0.5,atempo=0.5,atempo=0.8000";
    QTest::newRow("0.1") << 0.1 << "atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.8000";
    QTest::newRow("4.0") << 4.0 << "atempo=2.0,atempo=2.0000";
    QTest::newRow("5.0") << 5.0 << "atempo=2.0,atempo=2.0,atempo=1.2500";
}

void TestDubTimeline::atempo()
{
    QFETCH(double, tempo);
    QFETCH(QString, chain);
    QCOMPARE(get_safe_atempo_filter(tempo), chain);
}

// Runs without an application object, so the code tested here must not come to need an event loop.
QTEST_APPLESS_MAIN(TestDubTimeline)
#include "tst_dubtimeline.moc"
