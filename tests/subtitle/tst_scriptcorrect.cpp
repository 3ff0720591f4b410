/*
 * Runs recognised cues and a script file through fix_subtitles and checks the corrected texts, the
 * number of corrections and the bytes of the SRT file written. The table rows give cues, script
 * bytes, expected texts and a count; one test body writes the script to a temporary directory,
 * calls the corrector and rebuilds the expected file from the cues' own times. Two further tests
 * cover an empty cue list and scripts that cannot be used.
 */
#include "server/subtitle/scriptcorrect.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestScriptCorrect : public QObject {
    Q_OBJECT
private slots:
    void corrects_data();
    void corrects();
    void emptyListWritesOneLineEnd();
    void failuresWriteNothing();
};

// The n-th cue (from 1), from second n to n + 1.
static srtrow::srt_row cue(int n, const QString &text)
{
    srtrow::srt_row r;
    // Rows count from 0 while n counts from 1. The time pattern has room for one digit of seconds,
    // so n may be at most 8: cue(8) ends at 00:00:09,000.
    r.row = n - 1;
    r.start = QStringLiteral("00:00:0%1,000").arg(n);
    r.end = QStringLiteral("00:00:0%1,000").arg(n + 1);
    r.text = text;
    return r;
}

static QString u(const char *s) { return QString::fromUtf8(s); }

void TestScriptCorrect::corrects_data()
{
    QTest::addColumn<QList<srtrow::srt_row>>("cues");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("texts");  // expected text of each cue, in order
    QTest::addColumn<int>("corrections");
    // One differing character is one correction. The script's full stop and exclamation mark do
    // not replace the cues' comma and full stop.
    QTest::newRow("homophone keeps own punctuation")
        << QList<srtrow::srt_row>{cue(1, u("他是我的朋友，")), cue(2, u("我们一起去上学。"))}
        << u("她是我的朋友。我们一起去上学！").toUtf8() << QStringList{u("她是我的朋友，"), u("我们一起去上学。")} << 1;
    // The script's additional character has no counterpart in the cue, so it is not added.
    QTest::newRow("insert changes nothing")
        << QList<srtrow::srt_row>{cue(1, u("今天天气很好"))} << u("今天的天气很好").toUtf8() << QStringList{u("今天天气很好")} << 0;
    // A replaced run counts as one correction even when its length changes: two characters become
    // four here.
    QTest::newRow("2 against 4 grows the line")
        << QList<srtrow::srt_row>{cue(1, u("我们甲乙回家"))} << u("我们丙丁戊己回家").toUtf8() << QStringList{u("我们丙丁戊己回家")} << 1;
    // Three characters fill the first of five places and the other two become empty, again as one
    // correction.
    QTest::newRow("5 against 3 empties slots")
        << QList<srtrow::srt_row>{cue(1, u("我们甲乙丙丁戊回家"))} << u("我们子丑寅回家").toUtf8() << QStringList{u("我们子丑寅回家")} << 1;
    // Nine against nine is applied place by place, so the count is 9 and not 1 as for the shorter
    // runs above.
    QTest::newRow("9 against 9 char by char")
        << QList<srtrow::srt_row>{cue(1, u("开始一二三四五六七八九结束"))} << u("开始甲乙丙丁戊己庚辛壬结束").toUtf8()
        << QStringList{u("开始甲乙丙丁戊己庚辛壬结束")} << 9;
    // One character more in the script and the long run is left as recognised, since the lengths
    // no longer match.
    QTest::newRow("9 against 10 unchanged")
        << QList<srtrow::srt_row>{cue(1, u("开始一二三四五六七八九结束"))} << u("开始甲乙丙丁戊己庚辛壬癸结束").toUtf8()
        << QStringList{u("开始一二三四五六七八九结束")} << 0;
    QTest::newRow("5 against 9 unchanged")
        << QList<srtrow::srt_row>{cue(1, u("开始一二三四五结束"))} << u("开始甲乙丙丁戊己庚辛壬结束").toUtf8()
        << QStringList{u("开始一二三四五结束")} << 0;
    // The match runs over the line break, the quotes and the cue boundary; one character changes
    // and all of those stay where they were.
    QTest::newRow("correction across lines and punctuation")
        << QList<srtrow::srt_row>{cue(1, u("他说：\n“你好，世介”")), cue(2, u("。"))}
        << u("他说你好世界。").toUtf8() << QStringList{u("他说：\n“你好，世界”"), u("。")} << 1;
    QTest::newRow("punctuation-only script") << QList<srtrow::srt_row>{cue(1, u("你好"))} << u("，。！").toUtf8() << QStringList{u("你好")} << 0;
    QTest::newRow("bom skipped")
        << QList<srtrow::srt_row>{cue(1, u("他好"))} << QByteArray("\xEF\xBB\xBF") + u("她好").toUtf8() << QStringList{u("她好")} << 1;
    QTest::newRow("chinese script with a space keeps the character rule")
        << QList<srtrow::srt_row>{cue(1, u("他是我的朋友"))} << u("她是 我的朋友").toUtf8() << QStringList{u("她是我的朋友")} << 1;
    // Scripts of space-separated words are corrected word by word.
    QTest::newRow("english words take the script's spelling")
        << QList<srtrow::srt_row>{cue(1, "welcome to the city museum"), cue(2, "we will walk through three rooms")}
        << QByteArray("Welcome to the City Museum.\nWe will walk through three rooms.")
        << QStringList{"Welcome to the City Museum.", "We will walk through three rooms."} << 5;
    QTest::newRow("english misheard word")
        << QList<srtrow::srt_row>{cue(1, "we will walk through tree rooms")} << QByteArray("we will walk through three rooms")
        << QStringList{"we will walk through three rooms"} << 1;
    // Three pieces become one word and two become another; each joined run counts once, hence 2.
    QTest::newRow("english words split and joined by the recognition")
        << QList<srtrow::srt_row>{cue(1, "the city mu se um and a walk through")} << QByteArray("the city museum and a walkthrough")
        << QStringList{"the city museum and a walkthrough"} << 2;
    QTest::newRow("english line breaks stay")
        << QList<srtrow::srt_row>{cue(1, "welcome to the\ncity museum")} << QByteArray("Welcome to the city museum!")
        << QStringList{"Welcome to the\ncity museum!"} << 2;
    // The six misheard words are replaced as one run by five, and the capital in "We" is the
    // second correction.
    QTest::newRow("english run of 6 against 5 words")
        << QList<srtrow::srt_row>{cue(1, "ah that suits you you you"), cue(2, "we will walk")}
        << QByteArray("Welcome to the city museum. We will walk")
        << QStringList{"Welcome to the city museum.", "We will walk"} << 2;
    // Ten words against nine share nothing, so the cue keeps its text and the count stays 0.
    QTest::newRow("english far apart left alone")
        << QList<srtrow::srt_row>{cue(1, "good morning one two three four five six seven eight nine ten")}
        << QByteArray("good morning alpha beta gamma delta epsilon zeta eta theta iota")
        << QStringList{"good morning one two three four five six seven eight nine ten"} << 0;
}

void TestScriptCorrect::corrects()
{
    QFETCH(QList<srtrow::srt_row>, cues);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, texts);
    QFETCH(int, corrections);
    QTemporaryDir dir;
    const QString scriptPath = dir.filePath("script.txt");
    QFile s(scriptPath);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write(script);
    // Closing flushes the buffered bytes, so the corrector can read the whole script from the
    // path.
    s.close();
    const QString out = dir.filePath("out.srt");
    const ScriptCorrectResult r = utils_align_srt.fix_subtitles(cues, scriptPath, out);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.path, out);
    QCOMPARE(r.corrections, corrections);
    QStringList expected;
    // Numbers and times come from the input cues, so a correction that moved a cue would fail
    // here. A row needs one text per cue.
    for (qsizetype i = 0; i < cues.size(); ++i)
        expected.append(QStringLiteral("%1\n%2 --> %3\n").arg(i + 1).arg(*cues[i].start, *cues[i].end) + texts[i]);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Blocks are parted by a blank line and the file ends with one line end. Converting last also
    // turns the breaks inside a cue's text into CRLF.
    QString want = expected.join(QStringLiteral("\n\n")) + u'\n';
    QCOMPARE(QString::fromUtf8(f.readAll()), want.replace(u'\n', QStringLiteral("\r\n")));
}

// An empty script is no error when there are no cues: the result is the final line end alone.
void TestScriptCorrect::emptyListWritesOneLineEnd()
{
    QTemporaryDir dir;
    const QString script = dir.filePath("s.txt");
    QFile s(script);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.close();
    const ScriptCorrectResult r = utils_align_srt.fix_subtitles({}, script, dir.filePath("o.srt"));
    QVERIFY(r.ok);
    QFile f(r.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\r\n"));
}

// The script is first absent and then not valid UTF-8, as the byte 0xFF cannot occur there. Both
// calls share one output path, so the last check covers both.
void TestScriptCorrect::failuresWriteNothing()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("o.srt");
    QVERIFY(!utils_align_srt.fix_subtitles({cue(1, "a")}, dir.filePath("missing.txt"), out).ok);
    const QString bad = dir.filePath("bad.txt");
    QFile s(bad);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("\xFF\xFE");
    s.close();
    QVERIFY(!utils_align_srt.fix_subtitles({cue(1, "a")}, bad, out).ok);
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestScriptCorrect)
#include "tst_scriptcorrect.moc"
