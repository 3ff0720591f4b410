#include "server/subtitle/sequencematcher.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <random>

Q_DECLARE_METATYPE(std::vector<int>)

// Opcodes must equal the reference library's, recorded once in data/sequencematcher_golden.json.
class TestSequenceMatcher : public QObject {
    Q_OBJECT
private slots:
    void matchesReferenceOpcodes_data();
    void matchesReferenceOpcodes();
    void popularElementExtendsButNeverSeeds();
    void sampledSearchEqualsScan_data();
    void sampledSearchEqualsScan();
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

namespace {

// Skewed like the characters of running text: a few very common, a long tail of rare ones.
std::vector<int> text_like(int length, int alphabet, std::mt19937 &rng)
{
    std::vector<int> out;
    for (int i = 0; i < length; ++i) {
        const unsigned r = rng() % 1000;
        out.push_back(r < 300 ? static_cast<int>(r % 8) : static_cast<int>(8 + rng() % static_cast<unsigned>(alphabet)));
    }
    return out;
}

// A copy with about one edit of 1 to 4 elements (replaced, dropped or added) per `every`.
std::vector<int> edited(const std::vector<int> &source, int every, int alphabet, std::mt19937 &rng)
{
    std::vector<int> out;
    for (size_t i = 0; i < source.size();) {
        if (rng() % static_cast<unsigned>(every) != 0) {
            out.push_back(source[i++]);
            continue;
        }
        const int n = 1 + static_cast<int>(rng() % 4);
        switch (rng() % 3) {
        case 0:  // replaced
            for (int k = 0; k < n && i < source.size(); ++k, ++i)
                out.push_back(static_cast<int>(8 + rng() % static_cast<unsigned>(alphabet)));
            break;
        case 1: i += static_cast<size_t>(n); break;  // dropped
        default:  // added
            for (int k = 0; k < n; ++k)
                out.push_back(static_cast<int>(rng() % static_cast<unsigned>(alphabet)));
        }
    }
    return out;
}

}  // namespace

void TestSequenceMatcher::sampledSearchEqualsScan_data()
{
    QTest::addColumn<std::vector<int>>("a");
    QTest::addColumn<std::vector<int>>("b");
    std::mt19937 rng(11);
    // A recognised transcript of about 3,000 characters against its script, 3 % edited.
    const std::vector<int> transcript = text_like(3000, 2500, rng);
    QTest::newRow("transcript vs script") << transcript << edited(transcript, 33, 2500, rng);
    const std::vector<int> longer = text_like(6000, 3000, rng);
    QTest::newRow("one edit in 100") << longer << edited(longer, 100, 3000, rng);
    QTest::newRow("one edit in 8") << longer << edited(longer, 8, 3000, rng);
    // Few distinct elements: many runs of equal length, so the tie order decides.
    const std::vector<int> binary = text_like(2000, 2, rng);
    QTest::newRow("small alphabet") << binary << edited(binary, 20, 2, rng);
    std::vector<int> periodic;
    for (int i = 0; i < 1500; ++i)
        periodic.push_back(i % 37);
    QTest::newRow("periodic") << periodic << edited(periodic, 60, 37, rng);
    // Every run of a stands twice in b: the first place in b must win.
    const std::vector<int> once = text_like(1500, 1000, rng);
    const std::vector<int> script = edited(once, 40, 1000, rng);
    std::vector<int> twice = script;
    twice.insert(twice.end(), script.begin(), script.end());
    QTest::newRow("script twice") << once << twice;
    QTest::newRow("unrelated") << text_like(1500, 60, rng) << text_like(1400, 60, rng);
}

void TestSequenceMatcher::sampledSearchEqualsScan()
{
    QFETCH(std::vector<int>, a);
    QFETCH(std::vector<int>, b);
    const SequenceMatcher sampled(a, b, false, SequenceMatcher::Search::Sampled);
    const SequenceMatcher scan(a, b, false, SequenceMatcher::Search::Scan);
    const std::vector<SequenceMatcher::Opcode> ops = sampled.get_opcodes();
    QVERIFY(ops.size() > 4);  // not a trivial pair
    QVERIFY(ops == scan.get_opcodes());
    QCOMPARE(sampled.find_longest_match(0, int(a.size()), 0, int(b.size())),
             scan.find_longest_match(0, int(a.size()), 0, int(b.size())));
}

QTEST_GUILESS_MAIN(TestSequenceMatcher)
#include "tst_sequencematcher.moc"
