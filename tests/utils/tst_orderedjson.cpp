#include "utils/orderedjson.h"

#include <QtTest>

class TestOrderedJson : public QObject {
    Q_OBJECT
private slots:
    void dumpsMatchesReferenceWriter_data();
    void dumpsMatchesReferenceWriter();
    void prettyKeepsOrderAndNonAscii();
    void floatRepr_data();
    void floatRepr();
    void loadsKeepsOrderAndRoundTrips();
    void loadsRejectsMalformed_data();
    void loadsRejectsMalformed();
};

void TestOrderedJson::dumpsMatchesReferenceWriter_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // Expected texts are what the reference writer prints with its defaults.
    QTest::newRow("order kept") << QByteArray(R"({"b": 1, "a": [true, null, 2.5]})")
                                << QByteArray(R"({"b": 1, "a": [true, null, 2.5]})");
    QTest::newRow("non-ascii escaped") << QByteArray("{\"t\": \"\xe4\xbd\xa0\xe5\xa5\xbd\"}")
                                       << QByteArray(R"({"t": "\u4f60\u597d"})");
    QTest::newRow("astral as surrogates") << QByteArray("[\"\xf0\x9f\x98\x80\"]")
                                          << QByteArray(R"(["\ud83d\ude00"])");
    QTest::newRow("controls and quotes") << QByteArray(R"(["a\"b\\c\n\u0001\u007f"])")
                                         << QByteArray(R"(["a\"b\\c\n\u0001\u007f"])");
    QTest::newRow("whole float keeps decimal") << QByteArray("[8.0, 1e20, 0.0001, 1.5e-05]")
                                               << QByteArray("[8.0, 1e+20, 0.0001, 1.5e-05]");
    QTest::newRow("empty containers") << QByteArray(R"({"a": {}, "b": []})")
                                      << QByteArray(R"({"a": {}, "b": []})");
}

void TestOrderedJson::dumpsMatchesReferenceWriter()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QString error;
    const auto v = ojson::loads(input, &error);
    QVERIFY2(v.has_value(), qPrintable(error));
    QCOMPARE(ojson::dumps(*v), expected);
}

void TestOrderedJson::prettyKeepsOrderAndNonAscii()
{
    ojson::Value v = ojson::Value::object({{"row", 0}, {"text", QString::fromUtf8("你好")},
                                           {"list", ojson::Value::array({1, 2})}});
    const QByteArray expected = "{\n    \"row\": 0,\n    \"text\": \"\xe4\xbd\xa0\xe5\xa5\xbd\",\n"
                                "    \"list\": [\n        1,\n        2\n    ]\n}";
    QCOMPARE(ojson::dumps(v, false, 4), expected);
}

void TestOrderedJson::floatRepr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 8.0 << "8.0";
    QTest::newRow("two decimals") << 23.99 << "23.99";
    QTest::newRow("epoch with fraction") << 1700000000.5 << "1700000000.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -2.25 << "-2.25";
    QTest::newRow("large") << 1e16 << "1e+16";
    QTest::newRow("below large") << 1234567890123456.0 << "1234567890123456.0";
    QTest::newRow("small") << 0.00001 << "1e-05";
}

void TestOrderedJson::floatRepr()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(ojson::float_repr(value), expected);
}

void TestOrderedJson::loadsKeepsOrderAndRoundTrips()
{
    const QByteArray text = "\xEF\xBB\xBF{\"z\": {\"y\": 1, \"x\": \"\\u4f60\"}, \"a\": -3, \"z2\": 1.25}";
    const auto v = ojson::loads(text);
    QVERIFY(v);
    QCOMPARE(v->members().front().first, QStringLiteral("z"));
    QCOMPARE(v->value("z").members().front().first, QStringLiteral("y"));
    QCOMPARE(v->value("z").value("x").toString(), QString::fromUtf8("你"));
    QCOMPARE(v->value("a").toInt(), -3);
    QCOMPARE(v->value("z2").toDouble(), 1.25);
    QCOMPARE(ojson::loads(ojson::dumps(*v)).value(), *v);
}

void TestOrderedJson::loadsRejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("truncated") << QByteArray(R"({"a": [1, 2)");
    QTest::newRow("trailing data") << QByteArray("[1] x");
    QTest::newRow("bad escape") << QByteArray(R"(["\q"])");
    QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
    QTest::newRow("empty") << QByteArray("");
}

void TestOrderedJson::loadsRejectsMalformed()
{
    QFETCH(QByteArray, text);
    QString error;
    QVERIFY(!ojson::loads(text, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestOrderedJson)
#include "tst_orderedjson.moc"
