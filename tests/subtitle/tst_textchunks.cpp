// The proofreading chunker of the media-to-text tool: even chunks of a long transcript, and the
// chunks put back together with what lay between them.
#include "utils/subtitle/textchunks.h"

#include <QTest>

using textchunks::split_text_into_chunks;

namespace {

QList<int> lengths(const QStringList &chunks)
{
    QList<int> out;
    for (const QString &chunk : chunks)
        out << int(chunk.toUcs4().size());
    return out;
}

QStringList lines(int count, int length, QChar fill = QLatin1Char('a'))
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString(length - 1, fill) + QChar(u'0' + i % 10);
    return out;
}

}  // namespace

class TestTextChunks : public QObject {
    Q_OBJECT
private slots:
    void chunkLengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("short, one chunk") << QString(1500, QLatin1Char('x')) << QList<int>{1500};
        QTest::newRow("1501 on one line") << QString(1501, QLatin1Char('x')) << QList<int>{751, 750};
        QTest::newRow("3001 on one line") << QString(3001, QLatin1Char('x')) << QList<int>{1001, 1001, 999};
        // Characters beyond the basic plane count once.
        QTest::newRow("1501 emoji") << QString::fromUcs4(std::u32string(1501, U'\U0001F600').data(), 1501)
                                    << QList<int>{751, 750};
        QTest::newRow("empty") << QStringLiteral(" \n\t ") << QList<int>{};
    }
    void chunkLengths()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QCOMPARE(lengths(split_text_into_chunks(text, 1500).chunks), expected);
    }

    void twentyLinesCutInTheEleventh()
    {
        const QStringList source = lines(20, 100);
        const QString text = source.join(QLatin1Char('\n'));
        QCOMPARE(text.size(), 2019);
        const textchunks::TextChunks split = split_text_into_chunks(text, 1500);
        QCOMPARE(split.chunks.size(), 2);
        QCOMPARE(split.chunks[0], source.mid(0, 10).join(QLatin1Char('\n')) + QLatin1Char('\n') + source[10].left(10));
        QCOMPARE(split.chunks[1], source[10].mid(10) + QLatin1Char('\n') + source.mid(11).join(QLatin1Char('\n')));
        QCOMPARE(split.separators, QStringList{QString()});  // the cut lies inside a line
    }

    void shortTextKeepsItsBlankLinesButNotItsEdges()
    {
        const textchunks::TextChunks split = split_text_into_chunks(QStringLiteral("  \n第一段。\n\n第二段。 \n"), 1500);
        QCOMPARE(split.chunks, QStringList{QStringLiteral("第一段。\n\n第二段。")});
    }

    // Blank lines of a long text reach no chunk.
    void longTextBlankLinesAndSeparators()
    {
        const QStringList paragraphs = lines(4, 500, QLatin1Char('b'));
        const QString text = paragraphs.join(QStringLiteral("\n\n"));
        const textchunks::TextChunks split = split_text_into_chunks(text, 1500);
        QCOMPARE(split.chunks.size(), 2);
        for (const QString &chunk : split.chunks)
            QVERIFY2(!chunk.contains(QStringLiteral("\n\n")), qPrintable(chunk));
        // 2006 characters: target 1003; the first chunk ends 3 characters into the third paragraph.
        QCOMPARE(split.chunks[0], paragraphs[0] + QLatin1Char('\n') + paragraphs[1] + QLatin1Char('\n') + paragraphs[2].left(3));
        // Inside a chunk the blank lines are gone; the cut inside a line joins without a break.
        QCOMPARE(split.join(split.chunks), QString(text).replace(QStringLiteral("\n\n"), QStringLiteral("\n")));
        QCOMPARE(split.join({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("AB"));
    }

    void chunkBoundaryAtALineEndKeepsTheLineBreaks()
    {
        // 1502 characters, target 751: the first line fills its chunk exactly, so the break and
        // the blank line lie between the chunks.
        const QString first(751, QLatin1Char('x'));
        const QString second(749, QLatin1Char('y'));
        const QString text = first + QStringLiteral("\n\n") + second;
        const textchunks::TextChunks split = split_text_into_chunks(text, 1500);
        QCOMPARE(split.chunks, (QStringList{first, second}));
        QCOMPARE(split.separators, QStringList{QStringLiteral("\n\n")});
        QCOMPARE(split.join({QStringLiteral("甲"), QStringLiteral("乙")}), QStringLiteral("甲\n\n乙"));
    }
};

QTEST_GUILESS_MAIN(TestTextChunks)
#include "tst_textchunks.moc"
