/*
 * Checks how speech segments become ffmpeg arguments for a clipped video, without running ffmpeg.
 * The tests follow the data's path: JSON values are read as numbers, segments are pulled out in
 * seconds, neighbours are merged, margins turn them into a timeline, and the timeline becomes a
 * command for one piece or for a batch of pieces. Commands are compared as text, so a change in
 * option order or in the number of decimals fails here. The tests share no state and can run in
 * any order.
 */
#include "server/export/clipplan.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace videoexport;

// Makes the pair list known to Qt's meta-type system, so that it can be a column of the data
// tables and be read back with QFETCH.
Q_DECLARE_METATYPE(ClipPieces)

namespace {

// Text that does not parse gives a null document and so an empty object, with no error raised; a
// typing slip in a test's JSON shows up as missing segments.
QJsonValue json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

}  // namespace

class TestClipPlan : public QObject {
    Q_OBJECT
private slots:
    void numbers();
    void segmentFiles_data();
    void segmentFiles();
    void merging();
    void timeline_data();
    void timeline();
    void pieceCommand();
    void batches_data();
    void batches();
    void batchCommand();
};

void TestClipPlan::numbers()
{
    // A bool is refused although QVariant would convert it to 1; without this, a stray true in a
    // file would count as a time.
    QCOMPARE(_clip_num(true), std::nullopt);
    QCOMPARE(_clip_num(QVariant()), std::nullopt);
    QCOMPARE(_clip_num("2.5"), std::optional<double>(2.5));
    QCOMPARE(_clip_num(150), std::optional<double>(150));
    QCOMPARE(_clip_num("abc"), std::nullopt);
}

void TestClipPlan::segmentFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    // Zero stands for "no override" and lets the file's own rate, or what clip_sample_rate falls
    // back to, decide.
    QTest::addColumn<double>("override");
    QTest::addColumn<ClipPieces>("segments");
    QTest::newRow("ms") << QByteArray(R"({"segments": [{"start_ms": 1000, "end_ms": 2500}]})") << 0.0
                        << ClipPieces{{1.0, 2.5}};
    QTest::newRow("samples at file rate") << QByteArray(R"({"sample_rate": 8000, "clips": [{"start_sample": 8000, "end_sample": 16000}]})")
                                          << 0.0 << ClipPieces{{1.0, 2.0}};
    // The same samples as above read at 16000 instead of 8000: 8000 / 16000 = 0.5 s and 16000 /
    // 16000 = 1.0 s, so the override beats the rate in the file.
    QTest::newRow("samples, rate overridden") << QByteArray(R"({"sample_rate": 8000, "clips": [{"start_sample": 8000, "end_sample": 16000}]})")
                                              << 16000.0 << ClipPieces{{0.5, 1.0}};
    QTest::newRow("object alone") << QByteArray(R"({"start": 1, "end": 2})") << 0.0 << ClipPieces{{1.0, 2.0}};
    // Two of the six items survive. The bare 5, the item with no end and the reversed 2 to 1 are
    // dropped; so is the one with start_ms but no end_ms, although it also has a full start and
    // end. The start of -1 is raised to 0, and the text "3" reads as a number.
    QTest::newRow("list, sorted, bad items skipped")
        << QByteArray(R"([{"start_time": "3", "end_time": 4}, 5, {"start_ms": 10}, {"start_ms": 1, "end": 2, "start": 1},
                          {"start": 2, "end": 1}, {"start": -1, "end": 0.5}])")
        << 0.0 << ClipPieces{{0.0, 0.5}, {3.0, 4.0}};
}

void TestClipPlan::segmentFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(double, override);
    QFETCH(ClipPieces, segments);
    const QJsonValue vad = json(file);
    QCOMPARE(_extract_clip_segments(vad, override > 0 ? override : clip_sample_rate(vad)), segments);
}

void TestClipPlan::merging()
{
    // The input is out of order and the gap is 0.0000005 s: the segments are sorted first, then
    // joined, as so small a gap is rounding noise. The 0.01 s gap in the next check is real and
    // stays.
    QCOMPARE(_merge_clip_segments({{2.0000005, 3.0}, {1.0, 2.0}}), (ClipPieces{{1.0, 3.0}}));
    QCOMPARE(_merge_clip_segments({{1.0, 2.0}, {2.01, 3.0}}), (ClipPieces{{1.0, 2.0}, {2.01, 3.0}}));
}

void TestClipPlan::timeline_data()
{
    QTest::addColumn<double>("pad");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<ClipPieces>("pieces");
    // 1 - 0.5 opens the first piece at 0.5. The 0.3 s gap from 2 to 2.3 is too narrow for margins
    // and stays as cut, while 4 + 0.5 and 5 - 0.5 meet at 4.5 and join two segments. The last end
    // stays at 9.9, as just 0.1 s of video follows it.
    QTest::newRow("margin") << 0.5 << false << ClipPieces{{0.5, 2.0}, {2.3, 6.5}, {9.3, 9.9}};
    // With both holds on, the outer edges alone change: the first piece now opens at 0 and the
    // last one runs to the video's end at 10.
    QTest::newRow("margin and holds") << 0.5 << true << ClipPieces{{0.0, 2.0}, {2.3, 6.5}, {9.3, 10.0}};
    QTest::newRow("no margin") << 0.0 << false << ClipPieces{{1, 2}, {2.3, 4}, {5, 6}, {9.8, 9.9}};
}

void TestClipPlan::timeline()
{
    QFETCH(double, pad);
    QFETCH(bool, holds);
    QFETCH(ClipPieces, pieces);
    const ClipPieces got = _build_clip_timeline({{1, 2}, {2.3, 4}, {5, 6}, {9.8, 9.9}}, 10, pad, holds, holds);
    // The sizes must agree before the loop, which indexes both lists by the same i. The loop
    // allows 1e-9 because sums such as 9.8 - 0.5 are not exact in binary.
    QCOMPARE(got.size(), pieces.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QVERIFY2(qAbs(got[i].first - pieces[i].first) < 1e-9, qPrintable(QString::number(got[i].first)));
        QVERIFY2(qAbs(got[i].second - pieces[i].second) < 1e-9, qPrintable(QString::number(got[i].second)));
    }
    if (pad > 0 && !holds)
        QVERIFY(qAbs(clip_length(got) - 6.3) < 1e-9);
    // Speech past the end of the video is clamped away.
    QVERIFY(_build_clip_timeline({{11, 12}}, 10, 0, false, false).empty());
}

void TestClipPlan::pieceCommand()
{
    ClipCommandInputs inputs{"/v/in.mp4", "", {"-c:v", "libx264", "-crf", "23"}, 1.5};
    // -ss stands before -i, so it seeks in the input, and -t is a length, 14.0 - 12.5 = 1.5, not
    // an end time. apad adds silence without end, which -t then stops, so short audio still fills
    // the piece.
    QCOMPARE(clip_piece_arguments({12.5, 14.0}, inputs, "/t/segment_000000.mp4"),
             (QStringList{"-y", "-ss", "12.500000", "-i", "/v/in.mp4", "-t", "1.500000", "-map", "0:v:0", "-map", "0:a:0",
                          "-c:v", "libx264", "-crf", "23", "-c:a", "aac", "-b:a", "192k", "-ar", "44100", "-ac", "2",
                          "-af", "apad,volume=1.5000", "-movflags", "+faststart", "-stats", "/t/segment_000000.mp4"}));
    // A separate audio file becomes input 1. It needs a seek of its own to stay in step with the
    // picture, and the audio map moves from 0:a:0 to 1:a:0.
    inputs.external_audio = "/v/a.wav";
    const QStringList withAudio = clip_piece_arguments({1, 2}, inputs, "/t/s.mp4");
    QCOMPARE(withAudio.mid(5, 4), (QStringList{"-ss", "1.000000", "-i", "/v/a.wav"}));
    QVERIFY(withAudio.contains("1:a:0"));
    QCOMPARE(clip_audio_filter(1.0), QString("apad"));
    QCOMPARE(clip_audio_filter(3.0), QString("apad,volume=3.0000"));
}

void TestClipPlan::batches_data()
{
    QTest::addColumn<ClipPieces>("timeline");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("counts");
    const ClipPieces even{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}};
    QTest::newRow("one run") << even << 1 << 64 << QList<int>{6};
    QTest::newRow("halves") << even << 2 << 64 << QList<int>{3, 3};
    QTest::newRow("thirds") << even << 3 << 64 << QList<int>{2, 2, 2};
    QTest::newRow("more runs than pieces") << even << 8 << 64 << QList<int>{1, 1, 1, 1, 1, 1};
    // One run was asked for, but six pieces at no more than four a run need two; they are then
    // split evenly as 3 and 3, not 4 and 2.
    QTest::newRow("limit makes more runs") << even << 1 << 4 << QList<int>{3, 3};
    QTest::newRow("a run per piece") << even << 2 << 1 << QList<int>{1, 1, 1, 1, 1, 1};
    // By length, not by count: the long first piece fills a half alone.
    QTest::newRow("uneven") << ClipPieces{{0, 10}, {11, 12}, {13, 14}, {15, 16}, {17, 18}} << 2 << 64 << QList<int>{1, 4};
    // By length the split would be 1 and 4, as in the row above, but four pieces break the limit
    // of 3, so the first run takes one more.
    QTest::newRow("limit wins over length") << ClipPieces{{0, 10}, {11, 12}, {13, 14}, {15, 16}, {17, 18}} << 2 << 3
                                             << QList<int>{2, 3};
    QTest::newRow("empty") << ClipPieces{} << 4 << 64 << QList<int>{};
}

void TestClipPlan::batches()
{
    QFETCH(ClipPieces, timeline);
    QFETCH(int, width);
    QFETCH(int, limit);
    QFETCH(QList<int>, counts);
    QList<int> got;
    std::size_t next = 0;
    for (const ClipBatch &b : clip_batches(timeline, width, limit)) {
        QCOMPARE(b.first, next);  // neighbours, in order, every piece once
        got << int(b.count);
        next += b.count;
    }
    QCOMPARE(next, timeline.size());
    QCOMPARE(got, counts);
}

void TestClipPlan::batchCommand()
{
    // The batch {1, 2} means first index 1 and count 2, so the piece at 1 s plays no part and the
    // seek goes to 10.3.
    const ClipPieces timeline{{1, 2}, {10.3, 11.5}, {20.02, 20.95}};
    ClipCommandInputs inputs{"/v/in.mp4", "", {"-c:v", "libx264"}, 1.5};
    const QStringList args = clip_batch_arguments(timeline, {1, 2}, inputs, "/t/segment_000001.mp4");
    QCOMPARE(args.mid(0, 5), (QStringList{"-y", "-ss", "10.300000", "-i", "/v/in.mp4"}));
    // Pins the graph's place in the list; its text is checked in parts below.
    QCOMPARE(args.mid(5, 6), (QStringList{"-filter_complex", args[6], "-map", "[v]", "-map", "[a]"}));
    QCOMPARE(args.mid(11), (QStringList{"-c:v", "libx264", "-c:a", "aac", "-b:a", "192k", "-ar", "44100", "-ac", "2",
                                        "-movflags", "+faststart", "-stats", "/t/segment_000001.mp4"}));
    const QString graph = args[6];
    QVERIFY2(graph.startsWith("[0:v:0]split=2[v0][v1];[0:a:0]asplit=2[a0][a1];"), qPrintable(graph));
    // Times from the batch's seek point: the second piece starts 9.72 s after it.
    QVERIFY2(graph.contains("[v1]trim=start=9.720000,setpts=PTS-round(9.720000/TB),trim=duration=0.930000,"
                            "fps=source_fps:start_time=0,select='lt(n,ceil(0.930000/TB-0.000001))'[w1]"),
             qPrintable(graph));
    // The first piece starts at the seek point, hence 0, and lasts 11.5 - 10.3 = 1.2 s. atrim caps
    // the sound at that length and apad fills it up to the same length, so sound and picture stay
    // level when concat joins the pieces.
    QVERIFY2(graph.contains("[a0]atrim=start=0.000000,asetpts=PTS-STARTPTS,atrim=duration=1.200000,"
                            "apad=whole_dur=1.200000,volume=1.5000[b0]"),
             qPrintable(graph));
    QVERIFY2(graph.endsWith(";[w0][b0][w1][b1]concat=n=2:v=1:a=1[v][a]"), qPrintable(graph));
    inputs.external_audio = "/v/a.wav";
    inputs.volume_factor = 1.0;
    const QStringList withAudio = clip_batch_arguments(timeline, {0, 1}, inputs, "/t/s.mp4");
    QCOMPARE(withAudio.mid(5, 4), (QStringList{"-ss", "1.000000", "-i", "/v/a.wav"}));
    // The second input puts four more arguments in front, which moves the graph from index 6 to
    // 10. A volume factor of 1.0 leaves the volume filter out.
    QVERIFY(withAudio[10].contains("[1:a:0]asplit=1[a0]"));
    QVERIFY(!withAudio[10].contains("volume"));
}

QTEST_APPLESS_MAIN(TestClipPlan)
#include "tst_clipplan.moc"
