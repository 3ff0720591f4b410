// The program's own subtitle exports read back by the editors' real loads: a bilingual cue is
// split between its two scripts, so a translation or source of two lines stays whole, and the
// target language chosen tells which script is the translation, above or below.
#include "component/steps/subtitleloadoptions.h"
#include "formats/srtparser.h"
#include "formats/subtitlelanguage.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using subtitlefiles::LoadOptions;

Q_DECLARE_METATYPE(LoadOptions)

namespace {

// "text|translation" of each row.
QStringList cells(const QList<srtrow::srt_row> &rows)
{
    QStringList out;
    for (const srtrow::srt_row &r : rows)
        out.append(r.text + u'|' + r.translation.value_or(QString()));
    return out;
}

QList<srtrow::srt_row> workRows()
{
    const auto row = [](int i, const char *text, const char *translation) {
        const QString start = QStringLiteral("00:00:%1,000").arg(i * 3 + 1, 2, 10, QLatin1Char('0'));
        const QString end = QStringLiteral("00:00:%1,500").arg(i * 3 + 2, 2, 10, QLatin1Char('0'));
        return testsupport::subtitleRow(i, start, end, QString::fromUtf8(text), QString::fromUtf8(translation));
    };
    return {row(0, "Let us take a walk in the park today", "今天我们一起去公园散步吧\n天气非常好"),
            row(1, "What a beautiful morning\nthis is, my friend", "这是一个非常美好的早晨"),
            row(2, "Nobody has translated this line yet", ""),
            row(3, "", "只有译文的一行"),
            row(4, "See you tomorrow at the station", "明天车站见")};
}

}  // namespace

class TestBilingualReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void exportsReadBack_data();
    void exportsReadBack();
    void cueSplits_data();
    void cueSplits();

private:
    QTemporaryDir m_dir;
};

void TestBilingualReading::exportsReadBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<LoadOptions>("editor");
    QTest::addColumn<QStringList>("read");
    const QStringList same = cells(workRows());
    // One language per file: each cue is the row's one shown text.
    const QStringList sourceOnly{"Let us take a walk in the park today|", "What a beautiful morning\nthis is, my friend|",
                                 "Nobody has translated this line yet|", QString::fromUtf8("只有译文的一行|"),
                                 "See you tomorrow at the station|"};
    const QStringList translationOnly{QString::fromUtf8("今天我们一起去公园散步吧\n天气非常好|"), QString::fromUtf8("这是一个非常美好的早晨|"),
                                      "Nobody has translated this line yet|", QString::fromUtf8("只有译文的一行|"),
                                      QString::fromUtf8("明天车站见|")};
    // Without the target language, a source-above file holds no mark of which language is the
    // source: the reading keeps the program's rule, translation first, so the columns are
    // exchanged, each cell whole.
    QStringList exchanged;
    for (const QString &c : same)
        exchanged.append(c.section(u'|', 1) + u'|' + c.section(u'|', 0, 0));
    const QString zh = QStringLiteral("zh-cn");
    const LoadOptions table = subtitleload::subtitle_table(zh), workbench = subtitleload::video_workbench(zh);
    const LoadOptions workingCopy = subtitleload::subtitle_table_working_copy();
    const LoadOptions tableUnknown = subtitleload::subtitle_table(), workbenchUnknown = subtitleload::video_workbench();
    for (const char *format : {"srt", "vtt"}) {
        for (const auto &[editor, options] : {std::pair{"subtitle table", table}, {"workbench", workbench}}) {
            QTest::addRow("%s translation above, %s", format, editor) << format << QString::fromUtf8("译文在上") << options << same;
            QTest::addRow("%s source above, %s", format, editor) << format << QString::fromUtf8("原文在上") << options << same;
            QTest::addRow("%s source only, %s", format, editor) << format << QString::fromUtf8("仅原文") << options << sourceOnly;
            QTest::addRow("%s translation only, %s", format, editor) << format << QString::fromUtf8("仅译文") << options << translationOnly;
        }
        QTest::addRow("%s translation above, working copy", format) << format << QString::fromUtf8("译文在上") << workingCopy << same;
        QTest::addRow("%s translation above, no target", format) << format << QString::fromUtf8("译文在上") << workbenchUnknown << same;
        QTest::addRow("%s source above, subtitle table, no target", format) << format << QString::fromUtf8("原文在上") << tableUnknown << exchanged;
        QTest::addRow("%s source above, workbench, no target", format) << format << QString::fromUtf8("原文在上") << workbenchUnknown << exchanged;
    }
}

void TestBilingualReading::exportsReadBack()
{
    QFETCH(QString, format);
    QFETCH(QString, layout);
    QFETCH(LoadOptions, editor);
    QFETCH(QStringList, read);
    const QList<srtrow::srt_row> rows = workRows();
    const QString path = m_dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag()).arg(format).replace(u' ', u'_'));
    QVERIFY(subtitlefiles::export_subtitle_file(rows, path, format, layout).ok());
    const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(path, editor);
    QVERIFY(back.ok());
    QCOMPARE(cells(back.rows), read);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(back.rows[i].start, rows[i].start);
        QCOMPARE(back.rows[i].end, rows[i].end);
    }
}

void TestBilingualReading::cueSplits_data()
{
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<QString>("target");  // the translation's language code; empty: not known
    QTest::addColumn<QStringList>("read");
    const QString zh1 = QString::fromUtf8("今天我们一起去公园散步吧"), zh2 = QString::fromUtf8("这是一个非常美好的早晨");
    QTest::newRow("translation of two lines, source of two lines")
        << QStringList{zh1 + "\n" + zh2 + "\nLet us take a walk\nin the park today", zh2 + "\nWhat a beautiful morning"} << QString()
        << QStringList{"Let us take a walk\nin the park today|" + zh1 + "\n" + zh2, "What a beautiful morning|" + zh2};
    // Lines of digits or punctuation go with the lines around them.
    QTest::newRow("a line without letters")
        << QStringList{zh1 + "\n2024\nLet us take a walk in the park today", zh2 + "\n...\nWhat a beautiful morning"} << QString()
        << QStringList{"Let us take a walk in the park today|" + zh1 + "\n2024", "What a beautiful morning|" + zh2 + "\n..."};
    // A cue of a line of digits and a line of words goes by place: the digits are the translation.
    QTest::newRow("digits above words")
        << QStringList{"Good morning everyone, welcome to the show\n" + zh1, "2024\n" + QString::fromUtf8("二零二四年")} << QString()
        << QStringList{zh1 + "|Good morning everyone, welcome to the show", QString::fromUtf8("二零二四年|2024")};
    // Japanese holds Han characters too: its kana set it apart from Chinese.
    QTest::newRow("japanese above chinese")
        << QStringList{QString::fromUtf8("今日は公園を散歩しましょう\n") + zh1, QString::fromUtf8("とても美しい朝ですね\n") + zh2} << QString()
        << QStringList{zh1 + QString::fromUtf8("|今日は公園を散歩しましょう"), zh2 + QString::fromUtf8("|とても美しい朝ですね")};
    // Two languages of one script: the first line is the translation, as before.
    QTest::newRow("english above french")
        << QStringList{"Let us take a walk in the park today\nAllons nous promener dans le parc aujourd'hui",
                       "What a beautiful morning this is\nQuelle belle matinée c'est vraiment"} << QString()
        << QStringList{"Allons nous promener dans le parc aujourd'hui|Let us take a walk in the park today",
                       "Quelle belle matinée c'est vraiment|What a beautiful morning this is"};
    // One language: every line is source text, whatever its script.
    QTest::newRow("monolingual with a word of another script")
        << QStringList{zh1 + "\nOK", zh2 + QString::fromUtf8("\n我们走吧朋友们"), QString::fromUtf8("明天见明天见明天见明天见\n好的好的")} << QString()
        << QStringList{zh1 + "\nOK|", zh2 + QString::fromUtf8("\n我们走吧朋友们|"), QString::fromUtf8("明天见明天见明天见明天见\n好的好的|")};

    // The target language's script is the translation, above or below; a cue in one script goes
    // to its script's side.
    const QString en1 = QStringLiteral("Let us take a walk in the park today"), en2 = QStringLiteral("What a beautiful morning");
    const QString credit = QString::fromUtf8("字幕制作：山间小组");
    const QString zh3 = QString::fromUtf8("我们出去走走");
    QTest::newRow("source above, target chinese")
        << QStringList{en1 + "\n" + zh1, en2 + "\n" + zh2 + "\n" + zh3, en1} << QStringLiteral("zh-cn")
        << QStringList{en1 + "|" + zh1, en2 + "|" + zh2 + "\n" + zh3, en1 + "|"};
    // Chinese source translated to English, written source above: an untranslated Chinese credit
    // stays source and flips nothing.
    QTest::newRow("chinese source above, target english")
        << QStringList{zh1 + "\n" + en1, credit, zh2 + "\n" + en2, zh3 + "\n" + en2 + "\nand back"} << QStringLiteral("en")
        << QStringList{zh1 + "|" + en1, credit + "|", zh2 + "|" + en2, zh3 + "|" + en2 + "\nand back"};
    QTest::newRow("translation above, target chinese")
        << QStringList{zh1 + "\n" + en1, zh2 + "\n" + en2} << QStringLiteral("zh-cn")
        << QStringList{en1 + "|" + zh1, en2 + "|" + zh2};
    // A cue of the other order in a file of one order goes by script all the same.
    const QString zhLong = zh1 + QString::fromUtf8("，") + zh2;
    QTest::newRow("one cue of the other order")
        << QStringList{zhLong + "\n" + en1, zhLong + "\n" + en2, zhLong + "\n" + en1, en2 + "\n" + zh2} << QString()
        << QStringList{en1 + "|" + zhLong, en2 + "|" + zhLong, en1 + "|" + zhLong, en2 + "|" + zh2};
    // A target in neither script, or in the script of both lines, keeps the rule of place.
    QTest::newRow("target in neither script")
        << QStringList{en1 + "\n" + zh1, en2 + "\n" + zh2} << QStringLiteral("ja")
        << QStringList{zh1 + "|" + en1, zh2 + "|" + en2};
    QTest::newRow("target in the script of both lines")
        << QStringList{"Let us take a walk in the park today\nAllons nous promener dans le parc aujourd'hui",
                       "What a beautiful morning this is\nQuelle belle matinée c'est vraiment"}
        << QStringLiteral("fr")
        << QStringList{"Allons nous promener dans le parc aujourd'hui|Let us take a walk in the park today",
                       "Quelle belle matinée c'est vraiment|What a beautiful morning this is"};
    // A file in one language is monolingual though a few credit cues hold a line in another
    // script: every cue is source, in every editor.
    QTest::newRow("three cues, one a credit in two scripts")
        << QStringList{QString::fromUtf8("Перевод: Иван\nSubtitles: Ivan"), QString::fromUtf8("Привет, как дела?"),
                       QString::fromUtf8("Всё хорошо, спасибо.")}
        << QStringLiteral("zh-cn")
        << QStringList{QString::fromUtf8("Перевод: Иван\nSubtitles: Ivan|"), QString::fromUtf8("Привет, как дела?|"),
                       QString::fromUtf8("Всё хорошо, спасибо.|")};
    QStringList film{QString::fromUtf8("ترجمه: گروه زیرنویس\nSubtitles by the team"),
                     QString::fromUtf8("هماهنگی: علی\nSync: Ali")};
    const QStringList persian{QString::fromUtf8("کجا می‌روی؟"), QString::fromUtf8("باید به خانه برگردم."),
                              QString::fromUtf8("فردا صبح به تهران می‌رویم."), QString::fromUtf8("خیلی ممنون.")};
    for (int i = 0; i < 60; ++i)
        film.append(persian[i % persian.size()]);
    QStringList filmRead;
    for (const QString &cue : std::as_const(film))
        filmRead.append(cue + u'|');
    QTest::newRow("film in one language, credits in two scripts") << film << QStringLiteral("zh-cn") << filmRead;

    // Markup is no text: a Chinese film whose two-line cues are wrapped in a font tag or carry an
    // override block is monolingual, each cue whole; a credit's Latin nicknames do not make its
    // line English.
    const QString font = QStringLiteral("<font color=\"#ffffff\">"), fn = QStringLiteral("{\\fnMicrosoft YaHei\\fs20}");
    QStringList wrapped;
    for (int i = 0; i < 6; ++i)
        wrapped.append(i % 2 ? fn + zh1 + "\n" + zh2 : font + zh1 + "\n" + zh2 + "</font>");
    wrapped.append(QString::fromUtf8("翻译：SweetieYuan MoonlightRabbit\n校对：DarkKnightRider"));
    QStringList wrappedRead;
    for (const QString &cue : std::as_const(wrapped))
        wrappedRead.append(cue + u'|');
    QTest::newRow("chinese film in markup, a credit with nicknames") << wrapped << QString() << wrappedRead;
    // A bilingual cue wrapped in one pair: each column holds the pair whole.
    QTest::newRow("bilingual cue in one pair")
        << QStringList{"<i>" + zh1 + "\n" + en1 + "</i>", font + zh2 + "\n" + en2 + "</font>"} << QString()
        << QStringList{"<i>" + en1 + "</i>|<i>" + zh1 + "</i>", font + en2 + "</font>|" + font + zh2 + "</font>"};
}

void TestBilingualReading::cueSplits()
{
    QFETCH(QStringList, cues);
    QFETCH(QString, target);
    QFETCH(QStringList, read);
    QString srt;
    for (qsizetype i = 0; i < cues.size(); ++i)
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,900\n%3\n\n").arg(i + 1).arg(i + 10).arg(cues[i]);
    const QString path = m_dir.filePath(QStringLiteral("%1.srt").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(srt.toUtf8());
    f.close();
    for (const LoadOptions &editor : {subtitleload::subtitle_table(target), subtitleload::video_workbench(target)}) {
        const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(path, editor);
        QVERIFY(back.ok());
        QCOMPARE(cells(back.rows), read);
    }
}

QTEST_GUILESS_MAIN(TestBilingualReading)
#include "tst_bilingualreading.moc"
