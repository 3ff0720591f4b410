/*
 * Runs edgepunctuation::strip over a table of texts using the application's own mark set,
 * appglobal.clear_rstrip, then over a mark supplied by the test itself. The rows fix the order of
 * work: marks come off both ends first, and white space is trimmed afterwards.
 */
#include "config/appglobal.h"
#include "utils/subtitle/edgepunctuation.h"

#include <QTest>

class TestEdgePunctuation : public QObject {
    Q_OBJECT
private slots:
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("full-width comma and stop") << "，你好。" << "你好";
        QTest::newRow("inner marks stay") << "你好，世界。" << "你好，世界";
        // The leading space is what stands at the edge, so the comma behind it is not reached;
        // trimming then removes only the space.
        QTest::newRow("a space protects the mark behind it") << " ，你好" << "，你好";
        QTest::newRow("white space after the marks goes") << "。 你好 ！" << "你好";
        QTest::newRow("curly and straight quotes") << "“Hi!\"”" << "Hi";
        QTest::newRow("enumeration comma") << "、a、" << "a";
        QTest::newRow("ideographic space is white space") << "\u3000好。" << "好";
        QTest::newRow("ellipsis and brackets are not marks") << "（好…）" << "（好…）";
        QTest::newRow("only marks") << ",.!?" << "";
        QTest::newRow("empty") << "" << "";
    }
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(edgepunctuation::strip(text, appglobal.clear_rstrip), cleaned);
    }

    void marksBeyondTheBasicPlane()
    {
        // This character takes two UTF-16 units, so stripping has to compare and remove them as a
        // pair.
        const QString mark = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(edgepunctuation::strip(mark + QStringLiteral("x") + mark, mark), QStringLiteral("x"));
        // Half a pair is not the mark.
        QCOMPARE(edgepunctuation::strip(QString(mark[0]) + QStringLiteral("x"), mark), QString(mark[0]) + QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(TestEdgePunctuation)
#include "tst_edgepunctuation.moc"
