/*
 * Follows recognised text to a finished SRT file, testing the stages singly and then together.
 * Text is cut into tokens, the tokens take sample times from the JSON word list, long sentences
 * are divided by display width, and timed tokens are grouped into cues. The last tests run
 * get_srt_path over text and JSON files and compare the written bytes or the error text. Times are
 * in samples, 16 to the millisecond, until they are formatted.
 */
#include "server/subtitle/sentencebuilder.h"
#include "server/subtitle/srtbuilder.h"
#include "server/subtitle/wordalign.h"
#include "support/subtitlefixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QTest>

class TestSrtBuilder : public QObject {
    Q_OBJECT
private slots:
    void tokenize_data();
    void tokenize();
    void alignment();
    void alignmentErrors();
    void visualLength_data();
    void visualLength();
    void linesBalanceCharacters();
    void longSentencePieces();
    void sampleToSrtTime_data();
    void sampleToSrtTime();
    void cueEndsPaddedAndClamped();
    void groupsAndLeadingMarks();
    void buildsEnglishFile_data();
    void buildsEnglishFile();
    void buildsChineseFile();
    void buildFailures();

private:
    QString write(const QString &name, const QByteArray &bytes) { return testsupport::writeFixture(m_dir.path(), name, bytes); }
    // Shared by the tests of this object and removed with it, so tests use different file names to
    // keep out of each other's way.
    QTemporaryDir m_dir;
};

namespace {

// Hands back a fixed word list, for cut points that do not depend on a dictionary.
class FixedSegmenter final : public WordSegmenter {
public:
    explicit FixedSegmenter(QStringList words) : m_words(std::move(words)) {}
    // The text is ignored, so the word list given to the constructor must join up to the text
    // under test.
    QStringList cut(const QString &) const override { return m_words; }

private:
    QStringList m_words;
};

QJsonObject word(const QString &w, int start, int end)
{
    // Start and end are sample numbers: 1600 is 100 ms.
    return QJsonObject{{"word", w}, {"start_sample", start}, {"end_sample", end}, {"confidence", 0.9}};
}

AlignedToken timed(const QString &t, double s, double e) { return {t, s, e}; }

// Gives a token list as one string, so a failed comparison shows the whole alignment. A token
// without a start prints as bare text; one with a start must also have an end, as both are read.
QString describe(const std::vector<AlignedToken> &tokens)
{
    QStringList out;
    for (const AlignedToken &t : tokens)
        out.append(t.start ? QStringLiteral("%1@%2-%3").arg(t.token).arg(*t.start).arg(*t.end) : t.token);
    return out.join(u'|');
}

}  // namespace

void TestSrtBuilder::tokenize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("han then latin") << QString::fromUtf8("技术AI") << QStringList{QString::fromUtf8("技"), QString::fromUtf8("术"), "AI"};
    // A run that starts with a Latin letter goes on through Han characters, while Han characters
    // at the front are cut one by one as in the row above.
    QTest::newRow("latin run takes han") << QString::fromUtf8("AI技术。") << QStringList{QString::fromUtf8("AI技术"), QString::fromUtf8("。")};
    QTest::newRow("english") << "Hello, world" << QStringList{"Hello", ",", " ", "world"};
    QTest::newRow("number") << "3.14" << QStringList{"3", ".", "14"};
    // Texts where the plain-character cuts meet characters only the pattern knows: each must
    // give the pattern's own tokens.
    const QStringList mixed{QString::fromUtf8("cafe\u0301 na\u00efve"), "a\r\nb\rc", QString::fromUtf8("한국어 텍스트"),
                            QString::fromUtf8("日本語のかな、カナ"), QString::fromUtf8("👍🏽 ok 🇨🇳!"),
                            QString::fromUtf8("x\u0308. ,\u0301"), QString::fromUtf8("ＡＢＣ１２３，中\u0301文"),
                            QString::fromUtf8("〇々 𠀀字"), QString::fromUtf8("price: 3,50€ — «quote»")};
    // The order of the alternatives matters: a single Han or Hangul character first, then a word
    // run, then one whole grapheme, so that marks and emoji sequences stay together. The Unicode
    // option lets \w match letters and digits beyond ASCII.
    static const QRegularExpression pattern(QStringLiteral("[\\p{Han}\\p{Hangul}]|\\w+|\\X"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &text : mixed) {
        QStringList expected;
        // Successive matches, spaces included, form the expected list, so the tokenizer is held to
        // the pattern and not to hand-written tokens.
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            expected.append(it.next().captured(0));
        QTest::addRow("pattern: %s", qPrintable(text)) << text << expected;
    }
}

void TestSrtBuilder::tokenize()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(wordalign::tokenize(text), tokens);
}

void TestSrtBuilder::alignment()
{
    // The list mixes the cases: other capitals, two characters with a mark in one word, a word of
    // marks only, and a misheard character.
    const QJsonArray words{word("hello", 0, 100), word(QString::fromUtf8("你好，"), 200, 300), word("...", 0, 0),
                           word(QString::fromUtf8("她"), 400, 500), word("World", 600, 700)};
    const auto aligned = wordalign::align_text_and_json(QString::fromUtf8("Hello! 你好他 world and more"), words);
    QVERIFY(aligned);
    // Both characters of one word get that word's full span, 200 to 300. The misheard character
    // passes its time to the one in the text, the capital in "World" does not prevent a match, and
    // the marks-only word times nothing. Tokens with no counterpart stay untimed, but the text's
    // spelling and order are kept whole.
    QCOMPARE(describe(*aligned), QString::fromUtf8("Hello@0-100|!| |你@200-300|好@200-300|他@400-500| |world@600-700| |and| |more"));
    // Empty text is a success with no tokens, not a failure.
    QVERIFY(wordalign::align_text_and_json(QString(), words)->empty());
    // Marks and spaces alone match no word, so they come back without times.
    const auto punct = wordalign::align_text_and_json(QStringLiteral(", !"), words);
    QCOMPARE(describe(*punct), QStringLiteral(",| |!"));
}

void TestSrtBuilder::alignmentErrors()
{
    QString error;
    // The word key is missing here and the end time in the next case. The message is optional, as
    // the second call passes no place for it.
    QVERIFY(!wordalign::align_text_and_json("a", QJsonArray{QJsonObject{{"start_sample", 1}, {"end_sample", 2}}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!wordalign::align_text_and_json("a", QJsonArray{QJsonObject{{"word", "a"}, {"start_sample", 1}}}));
    // A word without word characters needs no times.
    QVERIFY(wordalign::align_text_and_json("a", QJsonArray{QJsonObject{{"word", "--"}}}));
}

void TestSrtBuilder::visualLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ascii") << "ab 1" << 4;
    QTest::newRow("chinese") << QString::fromUtf8("中文，") << 6;
    // Characters whose width depends on the context, here accented letters, a quote and an
    // ellipsis, count as two columns: 4 * 2 = 8.
    QTest::newRow("ambiguous") << QString::fromUtf8("éü“…") << 8;
    QTest::newRow("half-width katakana") << QString::fromUtf8("ｶ") << 1;
}

void TestSrtBuilder::visualLength()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QCOMPARE(sentencebuilder::get_visual_length(text), columns);
}

void TestSrtBuilder::linesBalanceCharacters()
{
    using sentencebuilder::split_text_into_lines;
    // Tie at the second word: it joins the first line.
    QCOMPARE(split_text_into_lines("abcd", 2, FixedSegmenter({"a", "bc", "d"})), (QStringList{"abc", "d"}));
    // The first word alone is past half of the seven characters, but words are not broken, so the
    // lines stay uneven.
    QCOMPARE(split_text_into_lines("abcdefg", 2, FixedSegmenter({"abcdef", "g"})), (QStringList{"abcdef", "g"}));
    // With fewer words than lines the list is filled up with empty strings to the number asked
    // for.
    QCOMPARE(split_text_into_lines("ab", 4, FixedSegmenter({"a", "b"})), (QStringList{"a", "b", "", ""}));
    QCOMPARE(split_text_into_lines(" x ", 1), QStringList{"x"});
    // Blank text gives one empty line, although three were asked for.
    QCOMPARE(split_text_into_lines("   ", 3), QStringList{""});
    // The default segmenter chooses the cut here, so the test checks the number of lines and that
    // no character is lost, not where the break falls.
    const QStringList lines = split_text_into_lines(QString::fromUtf8("我们今天去公园散步然后回家吃饭"), 2);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.join(QString()), QString::fromUtf8("我们今天去公园散步然后回家吃饭"));
}

void TestSrtBuilder::longSentencePieces()
{
    // Builds tokens without times, since the division depends on widths alone.
    const auto chars = [](const QString &text) {
        std::vector<AlignedToken> out;
        for (const QString &t : wordalign::tokenize(text))
            out.push_back({t, std::nullopt, std::nullopt});
        return out;
    };
    const QString twenty = QString::fromUtf8("一二三四五六七八九十一二三四五六七八九十");
    // Twenty wide characters are 40 columns, four times the limit, yet a sentence this short stays
    // whole.
    QCOMPARE(sentencebuilder::split_long_sentence(chars(twenty), 10).size(), size_t(1));
    const auto fortyOne = chars(twenty + twenty + QString::fromUtf8("一"));
    // 41 wide characters are 82 columns, just over 80, and give two pieces.
    const auto pieces = sentencebuilder::split_long_sentence(fortyOne, 80);
    QCOMPARE(pieces.size(), size_t(2));
    QCOMPARE(pieces.front().begin, size_t(0));
    // A piece runs from begin up to but not including end, so each begins at the index where the
    // one before it ended.
    QCOMPARE(pieces.front().end, pieces.back().begin);
    QCOMPARE(pieces.back().end, fortyOne.size());
    QCOMPARE(sentencebuilder::split_long_sentence(fortyOne, 900).size(), size_t(1));
    // One word wider than the limit: the count stops growing and no token is lost.
    const auto longWord = chars("supercalifragilistic expialidocious words");
    const auto cut = sentencebuilder::split_long_sentence(longWord, 10);
    // Walks the pieces in order: each must start where the last ended and hold at least one token,
    // which rules out gaps, overlaps and empty pieces. The final comparison fails if tokens are
    // missing at the end.
    size_t next = 0;
    for (const auto &p : cut) {
        QCOMPARE(p.begin, next);
        QVERIFY(p.end > p.begin);
        next = p.end;
    }
    QCOMPARE(next, longWord.size());
}

void TestSrtBuilder::sampleToSrtTime_data()
{
    QTest::addColumn<double>("sample");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00:00,000";
    QTest::newRow("padding") << 4800.0 << "00:00:00,300";
    // 24 / 16 = 1.5 goes to the even 2, and 40 / 16 = 2.5 in the next row goes to 2 too.
    QTest::newRow("1.5 ms to even") << 24.0 << "00:00:00,002";
    QTest::newRow("2.5 ms to even") << 40.0 << "00:00:00,002";
    QTest::newRow("1.5 s") << 23999.0 << "00:00:01,500";
    // 959999 / 16 is 59999.94 ms. Rounding comes before the split into fields, so it carries into
    // the minute and no field overflows.
    QTest::newRow("carry to minute") << 959999.0 << "00:01:00,000";
    // Hours do not wrap at a day and may grow past two digits.
    QTest::newRow("100 hours") << 16000.0 * 360000 << "100:00:00,000";
}

void TestSrtBuilder::sampleToSrtTime()
{
    QFETCH(double, sample);
    QFETCH(QString, text);
    QCOMPARE(SrtUtilsTool::sample_to_srt_time(sample), text);
}

// A cue's end is padded by 300 ms but may not pass the next cue's start. The first cue ends at
// 32000, or 2.0 s: with the next at 33600 (2.1 s) the end is cut to 2.1 s, with the next at 48000
// (3.0 s) it reaches 2.3 s.
void TestSrtBuilder::cueEndsPaddedAndClamped()
{
    const auto cues = [](double secondStart) {
        return utils_srt.generate_srt({timed("A", 16000, 32000), {".", {}, {}}, timed("B", secondStart, secondStart + 100)});
    };
    // Absent times become empty strings and value() gives a default row beyond the list's end, so
    // a missing cue fails the comparison instead of being read out of range.
    const auto times = [](const srtrow::srt_row &r) { return r.start.value_or(QString()) + u'/' + r.end.value_or(QString()); };
    QCOMPARE(times(cues(33600).value(0)), QStringLiteral("00:00:01,000/00:00:02,100"));
    QCOMPARE(cues(33600).value(0).text, QStringLiteral("A."));
    QCOMPARE(times(cues(48000).value(0)), QStringLiteral("00:00:01,000/00:00:02,300"));
    // The last cue has nothing after it to hold it back: 48100 / 16 = 3006 ms, plus 300, gives
    // 3306.
    QCOMPARE(times(cues(48000).value(1)), QStringLiteral("00:00:03,000/00:00:03,306"));
    QCOMPARE(cues(48000).value(1).text, QStringLiteral("B"));
    // A next cue that starts before this one: the end is held at this cue's start.
    QCOMPARE(times(cues(8000).value(0)), QStringLiteral("00:00:01,000/00:00:01,000"));
}

void TestSrtBuilder::groupsAndLeadingMarks()
{
    const std::vector<AlignedToken> tokens{
        timed(QString::fromUtf8("pi"), 0, 10), {" ", {}, {}}, timed("3", 20, 30), {".", {}, {}}, timed("14", 40, 50),
        {QString::fromUtf8("、"), {}, {}}, timed("x", 60, 70), {QString::fromUtf8("。"), {}, {}},
        {QString::fromUtf8("“"), {}, {}}, timed("q", 80, 90), {QString::fromUtf8("，"), {}, {}},
        {"-", {}, {}}, {" ", {}, {}}, {"untimed", {}, {}}, {".", {}, {}},
        {QString::fromUtf8("“"), {}, {}}, timed("tail", 100, 110)};
    const QList<srtrow::srt_row> cues = utils_srt.generate_srt(tokens);
    QStringList texts;
    for (const srtrow::srt_row &cue : cues)
        texts.append(cue.text);
    // "3.14" stays in one cue, "、" closes nothing, the untimed piece gives no cue and no
    // number, a closed group loses its leading quote while the trailing group keeps it.
    QCOMPARE(texts, (QStringList{QString::fromUtf8("pi 3.14、x。"), QString::fromUtf8("q，"), QString::fromUtf8("“tail")}));
    // Rows count from 0 over the cues kept, so the third has row 2 although a group was dropped
    // before it.
    QCOMPARE(cues.value(2).row, 2);
}

void TestSrtBuilder::buildsEnglishFile_data()
{
    QTest::addColumn<QByteArray>("script");  // empty: no alignment
    QTest::addColumn<QByteArray>("srt");
    // "world" ends at 1000 ms and would be padded to 1300, but the next cue starts at 20000 / 16 =
    // 1250. The second cue has room for its full padding, 2000 + 300 = 2300, before the next start
    // at 2500.
    QTest::newRow("recognised") << QByteArray()
                                << QByteArray("1\r\n00:00:00,100 --> 00:00:01,250\r\nHello world.\r\n\r\n"
                                              "2\r\n00:00:01,250 --> 00:00:02,300\r\nThis is a test,\r\n\r\n"
                                              "3\r\n00:00:02,500 --> 00:00:03,050\r\nok\r\n");
    // The cues corrected against the script go to the same writer: only the corrected words differ.
    QTest::newRow("aligned to a script") << QByteArray("Hello World. This is the test, OK")
                                         << QByteArray("1\r\n00:00:00,100 --> 00:00:01,250\r\nHello World.\r\n\r\n"
                                                       "2\r\n00:00:01,250 --> 00:00:02,300\r\nThis is the test,\r\n\r\n"
                                                       "3\r\n00:00:02,500 --> 00:00:03,050\r\nOK\r\n");
}

void TestSrtBuilder::buildsEnglishFile()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, srt);
    // The line break and the tab do not reach the cues. The text supplies marks and capitals, the
    // JSON supplies the times, so "ok" stays in small letters although the word list has "OK".
    const QString txt = write("en.txt", "Hello world.\nThis is a test,\tok");
    const QJsonArray words{word("hello", 1600, 8000), word("world", 8000, 16000), word("this", 20000, 24000),
                           word("is", 24000, 26000), word("a", 26000, 27000), word("test", 27000, 32000),
                           word("OK", 40000, 44000)};
    const QString json = write("en.json", QJsonDocument(words).toJson());
    const QString out = m_dir.filePath("en.srt");
    // The flag and the script path are passed only for a row with a script; the other row relies
    // on the defaults. With a limit of 0 these sentences stay undivided.
    const SrtUtilsTool::Result r = script.isEmpty() ? utils_srt.get_srt_path(json, txt, out, 0)
                                                    : utils_srt.get_srt_path(json, txt, out, 0, true, write("en-script.txt", script));
    QVERIFY2(r.ok, qPrintable(r.detail));
    // On success detail holds the output path; on failure it holds the message, as buildFailures
    // checks.
    QCOMPARE(r.detail, out);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), srt);
}

void TestSrtBuilder::buildsChineseFile()
{
    const QString sentence = QString::fromUtf8("我们今天一起去公园散步然后回家吃一顿非常丰盛的晚饭再看一部有趣的电影");  // 34 characters
    const QString txt = write("zh.txt", (sentence + QString::fromUtf8("。好的！")).toUtf8());
    QJsonArray words;
    int t = 0;
    // Each character lasts 1600 samples, or 100 ms, with no gaps. The marks are not in the word
    // list and take no time, so after 34 characters the second sentence starts at 3.4 s.
    for (const QChar c : sentence + QString::fromUtf8("好的")) {
        words.append(word(QString(c), t, t + 1600));
        t += 1600;
    }
    const QString json = write("zh.json", QJsonDocument(words).toJson());
    const QString out = m_dir.filePath("zh.srt");
    // 34 wide characters and the full stop are 70 columns: over a limit of 40, so two cues.
    const SrtUtilsTool::Result r = utils_srt.get_srt_path(json, txt, out, 40);
    QVERIFY2(r.ok, qPrintable(r.detail));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A blank line parts the cues, so the last block still carries the file's final line end.
    const QStringList blocks = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(blocks.size(), 3);
    // Skips the number and time lines and keeps the text.
    const QString first = blocks[0].section(QStringLiteral("\r\n"), 2);
    const QString second = blocks[1].section(QStringLiteral("\r\n"), 2);
    // The place of the cut is left open; what counts is that the halves join to the full sentence
    // and that neither is wider than 40 columns.
    QCOMPARE(first + second, sentence + QString::fromUtf8("。"));
    QVERIFY(sentencebuilder::get_visual_length(first) <= 40);
    QVERIFY(sentencebuilder::get_visual_length(second) <= 40);
    QVERIFY(blocks[0].startsWith(QStringLiteral("1\r\n00:00:00,000 --> ")));
    // The end is 3.6 s plus 300 ms of padding, and numbering goes on over both halves of the
    // divided sentence.
    QCOMPARE(blocks[2], QString::fromUtf8("3\r\n00:00:03,400 --> 00:00:03,900\r\n好的！\r\n"));
}

void TestSrtBuilder::buildFailures()
{
    const QString words = write("w.json", QJsonDocument(QJsonArray{word("a", 0, 10)}).toJson());
    const QString out = m_dir.filePath("fail.srt");
    SrtUtilsTool::Result r = utils_srt.get_srt_path(words, write("empty.txt", ""), out);
    QCOMPARE(r.detail, QString::fromUtf8("识别内容为空，请检查文件是否被删除。"));
    // This check must stand before the last case, which creates a file at the same path.
    QVERIFY(!r.ok && !QFile::exists(out));
    r = utils_srt.get_srt_path(write("empty.json", "[]"), write("a.txt", "a"), out);
    QCOMPARE(r.detail, QString::fromUtf8("音频数据为空，请检查文件是否被删除。"));
    // Valid JSON that is not an array is reported as an alignment failure, not as empty audio
    // data; so is text that is not valid UTF-8, below.
    r = utils_srt.get_srt_path(write("obj.json", "{\"a\": 1}"), write("a2.txt", "a"), out);
    QVERIFY(!r.ok && r.detail.startsWith(QString::fromUtf8("对齐字幕失败：\n")));
    r = utils_srt.get_srt_path(words, write("bad.txt", "\xFF"), out);
    QVERIFY(!r.ok && r.detail.startsWith(QString::fromUtf8("对齐字幕失败：\n")));
    // Unlike a file of zero bytes, text of spaces and line breaks is accepted: it yields no cues
    // and an output file of zero bytes.
    r = utils_srt.get_srt_path(words, write("spaces.txt", "  \n "), out);
    QVERIFY(r.ok);
    QCOMPARE(QFileInfo(out).size(), 0);
}

QTEST_GUILESS_MAIN(TestSrtBuilder)
#include "tst_srtbuilder.moc"
