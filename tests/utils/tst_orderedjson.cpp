/*
 * Checks the JSON reader ojson::loads, the writer ojson::dumps and the ordered Value between them.
 * Most tests are tables that feed text to loads, write the result with dumps and compare bytes, so
 * a failing row may lie in either half. Rejected input must give no value and a non-empty error.
 * The remaining tests build or edit a Value directly to check member order, lookup by key, removal
 * and independent copies.
 */
#include "json/orderedjson.h"

#include <QTest>

class TestOrderedJson : public QObject {
    Q_OBJECT
private slots:
    void dumpsMatchesReferenceWriter_data();
    void dumpsMatchesReferenceWriter();
    void prettyKeepsOrderAndNonAscii();
    void dumpsKeepingNonAscii_data();
    void dumpsKeepingNonAscii();
    void floatRepr_data();
    void floatRepr();
    void loadsKeepsOrderAndRoundTrips();
    void loadsRejectsMalformed_data();
    void loadsRejectsMalformed();
    void loadsNumberEdges_data();
    void loadsNumberEdges();
    void largeObjectKeepsOrderAndFindsKeys();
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
    // U+1F600 lies above U+FFFF. Less 0x10000 it is 0xF600, whose upper ten bits 0x3D give d83d
    // and whose lower ten bits 0x200 give de00.
    QTest::newRow("astral as surrogates") << QByteArray("[\"\xf0\x9f\x98\x80\"]")
                                          << QByteArray(R"(["\ud83d\ude00"])");
    // In a raw string the reader receives the backslashes themselves. DEL is escaped in this
    // default mode, unlike in the mode that keeps non-ASCII text.
    QTest::newRow("controls and quotes") << QByteArray(R"(["a\"b\\c\n\u0001\u007f"])")
                                         << QByteArray(R"(["a\"b\\c\n\u0001\u007f"])");
    // A float keeps its type in the text: 8.0 does not shrink to 8. 0.0001 stays in plain
    // notation, while smaller values switch to an exponent of at least two digits.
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

void TestOrderedJson::dumpsKeepingNonAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii and DEL as they are") << QStringLiteral("a\x7f b") << QByteArray("[\"a\x7f b\"]");
    QTest::newRow("two-byte") << QStringLiteral("é") << QByteArray("[\"\xc3\xa9\"]");
    QTest::newRow("three-byte between escapes") << QStringLiteral("\"你\n好\"") << QByteArray("[\"\\\"\xe4\xbd\xa0\\n\xe5\xa5\xbd\\\"\"]");
    QTest::newRow("astral") << QString::fromUtf8("x\xf0\x9f\x98\x80y") << QByteArray("[\"x\xf0\x9f\x98\x80y\"]");
    // Half of a surrogate pair has no UTF-8 form, so U+FFFD, the bytes ef bf bd, is written
    // instead.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << QByteArray("[\"\xef\xbf\xbd\"]");
}

// Kept non-ASCII text is written as its UTF-8, escapes only where JSON needs them.
void TestOrderedJson::dumpsKeepingNonAscii()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // The second argument switches off the escaping of non-ASCII text; without an indent the
    // output stays on one line.
    QCOMPARE(ojson::dumps(ojson::Value::array({text}), false), expected);
}

void TestOrderedJson::prettyKeepsOrderAndNonAscii()
{
    ojson::Value v = ojson::Value::object({{"row", 0}, {"text", QString::fromUtf8("你好")},
                                           {"list", ojson::Value::array({1, 2})}});
    const QByteArray expected = "{\n    \"row\": 0,\n    \"text\": \"\xe4\xbd\xa0\xe5\xa5\xbd\",\n"
                                "    \"list\": [\n        1,\n        2\n    ]\n}";
    // The third argument is the indent per level, so the list items stand 8 spaces in. Members
    // keep the order in which they were given.
    QCOMPARE(ojson::dumps(v, false, 4), expected);
}

void TestOrderedJson::floatRepr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 8.0 << "8.0";
    // The shortest digits that read back as the same double are expected, not the longer stored
    // value.
    QTest::newRow("two decimals") << 23.99 << "23.99";
    QTest::newRow("epoch with fraction") << 1700000000.5 << "1700000000.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -2.25 << "-2.25";
    // From 1e16 on the exponent form is used; the next row has 16 digits before the point, lies
    // below that limit and is written out in full.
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
    // The text starts with a UTF-8 byte order mark, which loads must skip. Neither object has its
    // keys in alphabetical order, so a sorting container would be noticed.
    const QByteArray text = "\xEF\xBB\xBF{\"z\": {\"y\": 1, \"x\": \"\\u4f60\"}, \"a\": -3, \"z2\": 1.25}";
    const auto v = ojson::loads(text);
    QVERIFY(v);
    QCOMPARE(v->members().front().first, QStringLiteral("z"));
    QCOMPARE(v->value("z").members().front().first, QStringLiteral("y"));
    QCOMPARE(v->value("z").value("x").toString(), QString::fromUtf8("你"));
    QCOMPARE(v->value("a").toInt(), -3);
    QCOMPARE(v->value("z2").toDouble(), 1.25);
    // Compares values and not text, because dumps writes no byte order mark.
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
    // The largest double is about 1.8e308. A number beyond it is an error and does not become
    // infinity.
    QTest::newRow("too large") << QByteArray("[1e400]");
    QTest::newRow("too large negative") << QByteArray("[-1.5e309]");
    // The same limit reached without an exponent: 400 digits before the point.
    QTest::newRow("too large by digits") << QByteArray("[" + QByteArray(400, '9') + ".0]");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("negative leading zero") << QByteArray("[-01.5]");
    QTest::newRow("point without digits") << QByteArray("[1.]");
    QTest::newRow("point first") << QByteArray("[.5]");
    QTest::newRow("exponent without digits") << QByteArray("[1e]");
    QTest::newRow("signed exponent without digits") << QByteArray("[1e+]");
    QTest::newRow("plus sign") << QByteArray("[+1]");
    // A general number parser may accept a leading blank or sign, so these rows make sure that all
    // four characters are hex digits.
    QTest::newRow("blank in \\u escape") << QByteArray(R"(["\u 12a"])");
    QTest::newRow("sign in \\u escape") << QByteArray(R"(["\u+12a"])");
    QTest::newRow("short \\u escape") << QByteArray(R"(["\u12"])");
    // The literal is split because b would otherwise be read as another digit of the hex escape.
    QTest::newRow("lone continuation byte") << QByteArray("[\"a\x80" "b\"]");
    // c0 af encodes 0x2f, the slash, in two bytes where one is enough; the next row does so in
    // three. UTF-8 allows just the shortest form.
    QTest::newRow("overlong slash") << QByteArray("[\"\xc0\xaf\"]");
    QTest::newRow("overlong three bytes") << QByteArray("[\"\xe0\x80\xaf\"]");
    // These bytes would decode to U+D800, a surrogate, which UTF-8 must not contain.
    QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
    // Decodes to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]");
    // The first two bytes of a three-byte character, followed by the closing quote.
    QTest::newRow("truncated sequence") << QByteArray("[\"\xe4\xbd\"]");
    QTest::newRow("invalid byte in key") << QByteArray("{\"\xff\": 1}");
}

void TestOrderedJson::loadsRejectsMalformed()
{
    QFETCH(QByteArray, text);
    QString error;
    QVERIFY(!ojson::loads(text, &error));
    QVERIFY(!error.isEmpty());
}

void TestOrderedJson::loadsNumberEdges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("dumped");
    // An integer has no negative zero, so -0 becomes 0, while the float -0.0 keeps its sign.
    QTest::newRow("zero") << QByteArray("[0, -0, 0.5, -0.0]") << QByteArray("[0, 0, 0.5, -0.0]");
    // An exponent makes the number a float even when it is whole, hence 100.0.
    QTest::newRow("exponents") << QByteArray("[1E+2, 2e-3, 1.5e308]") << QByteArray("[100.0, 0.002, 1.5e+308]");
    // Too small for a double reads as zero with its sign, as every JSON reader gives it.
    QTest::newRow("underflow") << QByteArray("[1e-400, -0.0000001e-330]") << QByteArray("[0.0, -0.0]");
    // The value is 1e-401, below the smallest double, and reaches zero without an exponent in the
    // text.
    QTest::newRow("long fraction below one") << QByteArray("[0." + QByteArray(400, '0') + "1]") << QByteArray("[0.0]");
    // 21 digits do not fit into 64 bits, so the number is read as a double and loses its last
    // digits.
    QTest::newRow("big whole number") << QByteArray("[123456789012345678901]") << QByteArray("[1.2345678901234568e+20]");
    QTest::newRow("four-byte character") << QByteArray("[\"\xf0\x9f\x98\x80\"]") << QByteArray(R"(["\ud83d\ude00"])");
    QTest::newRow("escaped surrogate pair") << QByteArray(R"(["\uD83D\ude00"])") << QByteArray(R"(["\ud83d\ude00"])");
}

void TestOrderedJson::loadsNumberEdges()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, dumped);
    QString error;
    const auto v = ojson::loads(text, &error);
    QVERIFY2(v.has_value(), qPrintable(error));
    QCOMPARE(ojson::dumps(*v), dumped);
}

void TestOrderedJson::largeObjectKeepsOrderAndFindsKeys()
{
    // Keys in a scrambled order, one repeated: the repeat keeps its first place, takes the last value.
    QByteArray text = "{";
    const int count = 500;
    for (int i = 0; i < count; ++i)
        text += "\"k" + QByteArray::number((i * 7919) % count) + "\": " + QByteArray::number(i) + ", ";
    text += "\"k3\": -1}";
    auto v = ojson::loads(text);
    QVERIFY(v);
    QCOMPARE(v->size(), count);
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("k%1").arg((i * 7919) % count);
        QCOMPARE(v->members()[size_t(i)].first, key);
        // The i-th key holds i, except k3, whose second entry at the end of the text set it to -1
        // without adding a member.
        QCOMPARE(v->value(key).toInt(), key == QLatin1String("k3") ? -1 : i);
    }
    QVERIFY(!v->contains(QStringLiteral("k500")));

    // Removing shifts the later keys; lookups follow them, also once the object is small again.
    QVERIFY(v->remove(QStringLiteral("k0")));
    QVERIFY(!v->remove(QStringLiteral("k0")));
    // With k0 gone, the second key written, k419 with value 1, moves to the front.
    QCOMPARE(v->members().front().first, QStringLiteral("k419"));
    QCOMPARE(v->value(QStringLiteral("k419")).toInt(), 1);
    ojson::Value copy = *v;
    // Removing from the front shifts all later members each time, until the last three of the 499
    // are left.
    while (copy.size() > 3)
        QVERIFY(copy.remove(copy.members().front().first));
    const QString last = v->members().back().first;
    QCOMPARE(copy.value(last), v->value(last));
    copy.insert(QStringLiteral("new"), 5);
    // Assigning to an existing key changes it in place: the order is two old members, last at
    // index 2, then new, so the size stays 4.
    copy[last] = 9;
    QCOMPARE(copy.size(), 4);
    QCOMPARE(copy.members()[2].first, last);
    QCOMPARE(copy.value(last).toInt(), 9);
    // The copy changed alone.
    QCOMPARE(v->size(), count - 1);
    QVERIFY(!v->contains(QStringLiteral("new")));
}

QTEST_GUILESS_MAIN(TestOrderedJson)
#include "tst_orderedjson.moc"
