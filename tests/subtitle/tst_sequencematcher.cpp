#include "server/sequencematcher.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Opcodes must equal the reference library's, recorded once in data/sequencematcher_golden.json.
class TestSequenceMatcher : public QObject {
    Q_OBJECT
private slots:
    void matchesReferenceOpcodes_data();
    void matchesReferenceOpcodes();
    void popularElementExtendsButNeverSeeds();
};

static std::vector<int> code_points(const QString &s)
{
    std::vector<int> out;
    for (char32_t c : s.toStdU32String())
        out.push_back(static_cast<int>(c));
    return out;
}

void TestSequenceMatcher::matchesReferenceOpcodes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("autojunk");
    QTest::addColumn<QJsonArray>("expected");
    QFile f(QStringLiteral(VESK_TEST_SOURCE_DIR "/subtitle/data/sequencematcher_golden.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(f.readAll()).array();
    QVERIFY(cases.size() > 20);
    int n = 0;
    for (const QJsonValue &c : cases) {
        const QJsonObject o = c.toObject();
        const QString a = o.value("a").toString(), b = o.value("b").toString();
        QTest::addRow("%d: %d vs %d%s", n++, int(a.size()), int(b.size()), o.value("autojunk").toBool() ? " autojunk" : "")
            << a << b << o.value("autojunk").toBool() << o.value("opcodes").toArray();
    }
}

void TestSequenceMatcher::matchesReferenceOpcodes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, autojunk);
    QFETCH(QJsonArray, expected);
    const SequenceMatcher m(code_points(a), code_points(b), autojunk);
    QJsonArray got;
    for (const SequenceMatcher::Opcode &op : m.get_opcodes())
        got.append(QJsonArray{QString::fromLatin1(SequenceMatcher::tagName(op.tag)), op.i1, op.i2, op.j1, op.j2});
    QCOMPARE(got, expected);
}

void TestSequenceMatcher::popularElementExtendsButNeverSeeds()
{
    // b: 300 elements of which "x" (0) is popular; the only non-popular run is "y" (1).
    std::vector<int> b(300, 0);
    b[150] = 1;
    const std::vector<int> a{0, 0, 1, 0};
    const SequenceMatcher junk(a, b, true);
    // Seeded by the lone 1 and widened over the popular 0s on both sides.
    QCOMPARE(junk.find_longest_match(0, 4, 0, 300), (SequenceMatcher::Match{0, 148, 4}));
    const SequenceMatcher plain(a, b, false);
    // Without the rule the first run of two 0s in b is found first and then widened too.
    QCOMPARE(plain.find_longest_match(0, 4, 0, 300).size, 4);
}

QTEST_GUILESS_MAIN(TestSequenceMatcher)
#include "tst_sequencematcher.moc"
