// The program's own subtitle exports read back by the editors' real loads: a bilingual cue is
// split between its two scripts, so a translation or source of two lines stays whole.
#include "support/subtitlefixtures.h"
#include "utils/subtitle/srtparser.h"
#include "utils/subtitle/subtitlefiles.h"
#include "utils/subtitle/subtitlelanguage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using subtitlefiles::CueText;
using subtitlefiles::LoadOptions;

Q_DECLARE_METATYPE(LoadOptions)

namespace {

// "text|translation" of each row.
QStringList cells(const QList<srt_row> &rows)
{
    QStringList out;
    for (const srt_row &r : rows)
        out.append(r.text + u'|' + r.translation.value_or(QString()));
    return out;
}

QList<srt_row> workRows()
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
    // A source-above file holds no mark of which language is the source: the reading keeps the
    // program's rule, translation first, so the columns are exchanged, each cell whole.
    QStringList exchanged;
    for (const QString &c : same)
        exchanged.append(c.section(u'|', 1) + u'|' + c.section(u'|', 0, 0));
    const LoadOptions table{CueText::FirstLines, true, false};
    const LoadOptions workbench{CueText::ByLanguagePerCue, true, true, true};
    const LoadOptions workingCopy{CueText::TranslationAbove, true, false};
    for (const char *format : {"srt", "vtt"}) {
        QTest::addRow("%s translation above, subtitle table", format) << format << QString::fromUtf8("译文在上") << table << same;
        QTest::addRow("%s translation above, workbench", format) << format << QString::fromUtf8("译文在上") << workbench << same;
        QTest::addRow("%s translation above, working copy", format) << format << QString::fromUtf8("译文在上") << workingCopy << same;
        QTest::addRow("%s source above, subtitle table", format) << format << QString::fromUtf8("原文在上") << table << exchanged;
        QTest::addRow("%s source above, workbench", format) << format << QString::fromUtf8("原文在上") << workbench << exchanged;
        QTest::addRow("%s source only", format) << format << QString::fromUtf8("仅原文") << table << sourceOnly;
        QTest::addRow("%s translation only", format) << format << QString::fromUtf8("仅译文") << workbench << translationOnly;
    }
}

void TestBilingualReading::exportsReadBack()
{
    QFETCH(QString, format);
    QFETCH(QString, layout);
    QFETCH(LoadOptions, editor);
    QFETCH(QStringList, read);
    const QList<srt_row> rows = workRows();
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
    QTest::addColumn<QStringList>("read");
    const QString zh1 = QString::fromUtf8("今天我们一起去公园散步吧"), zh2 = QString::fromUtf8("这是一个非常美好的早晨");
    QTest::newRow("translation of two lines, source of two lines")
        << QStringList{zh1 + "\n" + zh2 + "\nLet us take a walk\nin the park today", zh2 + "\nWhat a beautiful morning"}
        << QStringList{"Let us take a walk\nin the park today|" + zh1 + "\n" + zh2, "What a beautiful morning|" + zh2};
    // Lines of digits or punctuation go with the lines around them.
    QTest::newRow("a line without letters")
        << QStringList{zh1 + "\n2024\nLet us take a walk in the park today", zh2 + "\n...\nWhat a beautiful morning"}
        << QStringList{"Let us take a walk in the park today|" + zh1 + "\n2024", "What a beautiful morning|" + zh2 + "\n..."};
    // A cue of a line of digits and a line of words goes by place: the digits are the translation.
    QTest::newRow("digits above words")
        << QStringList{"Good morning everyone, welcome to the show\n" + zh1, "2024\n" + QString::fromUtf8("二零二四年")}
        << QStringList{zh1 + "|Good morning everyone, welcome to the show", QString::fromUtf8("二零二四年|2024")};
    // Japanese holds Han characters too: its kana set it apart from Chinese.
    QTest::newRow("japanese above chinese")
        << QStringList{QString::fromUtf8("今日は公園を散歩しましょう\n") + zh1, QString::fromUtf8("とても美しい朝ですね\n") + zh2}
        << QStringList{zh1 + QString::fromUtf8("|今日は公園を散歩しましょう"), zh2 + QString::fromUtf8("|とても美しい朝ですね")};
    // Two languages of one script: the first line is the translation, as before.
    QTest::newRow("english above french")
        << QStringList{"Let us take a walk in the park today\nAllons nous promener dans le parc aujourd'hui",
                       "What a beautiful morning this is\nQuelle belle matinée c'est vraiment"}
        << QStringList{"Allons nous promener dans le parc aujourd'hui|Let us take a walk in the park today",
                       "Quelle belle matinée c'est vraiment|What a beautiful morning this is"};
    // One language: every line is source text, whatever its script.
    QTest::newRow("monolingual with a word of another script")
        << QStringList{zh1 + "\nOK", zh2 + QString::fromUtf8("\n我们走吧朋友们"), QString::fromUtf8("明天见明天见明天见明天见\n好的好的")}
        << QStringList{zh1 + "\nOK|", zh2 + QString::fromUtf8("\n我们走吧朋友们|"), QString::fromUtf8("明天见明天见明天见明天见\n好的好的|")};
}

void TestBilingualReading::cueSplits()
{
    QFETCH(QStringList, cues);
    QFETCH(QStringList, read);
    QString srt;
    for (qsizetype i = 0; i < cues.size(); ++i)
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,900\n%3\n\n").arg(i + 1).arg(i + 10).arg(cues[i]);
    const QString path = m_dir.filePath(QStringLiteral("%1.srt").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(srt.toUtf8());
    f.close();
    for (const LoadOptions &editor : {LoadOptions{CueText::FirstLines, true, false}, LoadOptions{CueText::ByLanguagePerCue, true, true, true}}) {
        const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(path, editor);
        QVERIFY(back.ok());
        QCOMPARE(cells(back.rows), read);
    }
}

QTEST_GUILESS_MAIN(TestBilingualReading)
#include "tst_bilingualreading.moc"
