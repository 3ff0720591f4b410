/*
 * Checks how rows are read out of a language model's answer and which answers are accepted. Text
 * goes through StreamRows piece by piece or through answer_rows() in one go, and both must find
 * the same rows. The validators and BatchAnswer then match rows to the batch that was sent, by
 * number and, for translations, by the echoed text; message_text() covers the step before, taking
 * the text out of a chat message. Expected messages are compared word for word, so a changed
 * wording shows up here.
 */
#include "utils/web/llmanswer.h"

#include <QTest>

namespace {
// Text that is no JSON becomes a default Value instead of an empty optional, so a mistyped fixture
// fails in a comparison and not in a dereference.
ojson::Value parse(const char *text)
{
    return ojson::loads(QByteArray(text)).value_or(ojson::Value());
}
}  // namespace

class TestLlmAnswer : public QObject {
    Q_OBJECT
private slots:
    void streamRows_data();
    void streamRows();
    void streamKeepsOnlyOpenRowText();
    void plainRows();
    void answerTextReadAsStreamed_data();
    void answerTextReadAsStreamed();
    void translationCheck_data();
    void translationCheck();
    void correctCheck_data();
    void correctCheck();
    void lastCopyOfAnAnswerStands();
    void contentShapes_data();
    void contentShapes();
};

void TestLlmAnswer::streamRows_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("rows");  // compact JSON of every row taken, in order
    // The cuts below fall at 1, 4, 7 and so on, and neither piece is ever empty. They land inside
    // keys, strings and numbers alike, so the reader has to carry its state from one add() to the
    // next.
    const QString answer = QStringLiteral(R"({"rows": [{"row": 0, "text": "a"}, {"row": 1, "text": "b"}]})");
    // Every split point of the answer gives the same rows.
    for (int cut = 1; cut < answer.size(); cut += 3)
        QTest::addRow("split at %d", cut) << QStringList{answer.left(cut), answer.mid(cut)}
                                          << QStringList{R"({"row": 0, "text": "a"})", R"({"row": 1, "text": "b"})"};
    // Braces count only outside strings. Otherwise the one in "x}y" would close row 0 early and
    // the one in "{z" would keep row 1 open.
    QTest::newRow("braces inside strings")
        << QStringList{R"({"r": [{"row": 0, "text": "x}y"}, {"row": 1, "text": "{z"}]})"}
        << QStringList{R"({"row": 0, "text": "x}y"})", R"({"row": 1, "text": "{z"})"};
    // The raw string keeps the backslashes, so the reader sees \" and must not take it for the end
    // of the string. If it did, the brace after it would close the row.
    QTest::newRow("escaped quote") << QStringList{R"([{"row": 0, "text": "say \"}\" now"}])"}
                                   << QStringList{R"({"row": 0, "text": "say \"}\" now"})"};
    // Objects inside a row belong to it; the wrapper holding the rows is no row itself.
    QTest::newRow("nested object") << QStringList{R"([{"row": 0, "x": {"a": 1}}])"}
                                   << QStringList{R"({"row": 0, "x": {"a": 1}})"};
    // The first piece stops three objects deep, after the key "a". Row 0 may come out only when
    // its own brace closes, not at the end of {"b": 2} or of the object in "x".
    QTest::newRow("nested object in a wrapper, split")
        << QStringList{R"({"t": [{"row": 0, "x": {"a")", R"(: [1, {"b": 2}]}}, {"row": 1}]})"}
        << QStringList{R"({"row": 0, "x": {"a": [1, {"b": 2}]}})", R"({"row": 1})"};
    QTest::newRow("empty object") << QStringList{"[{}]"} << QStringList{"{}"};
    // {row: 0} has balanced braces but an unquoted key, so it is closed, fails to parse and is
    // dropped.
    QTest::newRow("bad fragment does not stop later rows")
        << QStringList{R"([{row: 0}, {"row": 1, "text": "ok"}])"} << QStringList{R"({"row": 1, "text": "ok"})"};
    // Free text in front of the answer: a stray quote or bracket changes nothing.
    QTest::newRow("stray quote in preamble")
        << QStringList{R"(Here is the "answer: )", R"({"rows": [{"row": 0, "text": "a"}, {"row": 1, "text": "b"}]})"}
        << QStringList{R"({"row": 0, "text": "a"})", R"({"row": 1, "text": "b"})"};
    QTest::newRow("braces in preamble")
        << QStringList{R"(Rows {as asked]: [{"row": 0}, {"row": 1}])"} << QStringList{R"({"row": 0})", R"({"row": 1})"};
    QTest::newRow("rows one by one, text between")
        << QStringList{R"({"row": 0} "and" {"row": 1})"} << QStringList{R"({"row": 0})", R"({"row": 1})"};
    // Reasoning is no answer, whatever rows it drafts; its tags may be cut anywhere.
    QTest::newRow("reasoning block") << QStringList{R"(<think>Maybe [{"row": 0, "text": "draft"}]</think>[{"row": 0, "text": "a"}])"}
                                     << QStringList{R"({"row": 0, "text": "a"})"};
    // Both tags are cut in the middle, so a beginning such as "<thi" has to be remembered until
    // the next piece decides what it is. Missing either tag would let row 9 out or lose row 0.
    QTest::newRow("reasoning tags split") << QStringList{"<thi", R"(nk>{"row": 9}</th)", R"(ink>[{"row": 0}])"}
                                          << QStringList{R"({"row": 0})"};
    // "<thinking" begins like the reasoning tag but goes on with other letters. Taking it for the
    // tag would swallow row 1.
    QTest::newRow("tag-like text is text") << QStringList{R"(<b>[{"row": 0}] <thinking)", R"(> [{"row": 1}])"}
                                           << QStringList{R"({"row": 0})", R"({"row": 1})"};
}

void TestLlmAnswer::streamRows()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, rows);
    // One reader takes all pieces of a case, as its state between calls is what is tested. Rows
    // are compared as written-out JSON, so the order of keys counts too.
    llmanswer::StreamRows stream;
    QStringList got;
    for (const QString &piece : pieces) {
        for (const auto &row : stream.add(piece))
            got << QString::fromUtf8(ojson::dumps(row, false));
    }
    QCOMPARE(got, rows);
    // Nothing stays behind once the answer is complete.
    QVERIFY(stream.pending().isEmpty());
}

void TestLlmAnswer::streamKeepsOnlyOpenRowText()
{
    llmanswer::StreamRows stream;
    QVERIFY(stream.add(QStringLiteral("Sure, here you are: {\"t\": [{\"row\": 0}, {\"row\": 1, \"te")).size() == 1);
    // Neither the prose nor the wrapper's opening is kept, only the text of the row still open, so
    // the buffer does not grow with the answer.
    QCOMPARE(stream.pending(), QStringLiteral("{\"row\": 1, \"te"));
    QCOMPARE(stream.add(QStringLiteral("xt\": \"}\"}")).size(), 1);
    QVERIFY(stream.pending().isEmpty());
    // Still inside the wrapper: the next row comes out, its closing brackets leave nothing.
    QCOMPARE(stream.add(QStringLiteral(", {\"row\": 2}]}")).size(), 1);
    QVERIFY(stream.pending().isEmpty());
    // Leaves row 3 open on purpose. Without clear() the next object would be read as nested inside
    // it and no row would come out.
    stream.add(QStringLiteral("{\"row\": 3"));
    stream.clear();
    QVERIFY(stream.pending().isEmpty());
    QCOMPARE(stream.add(QStringLiteral("{\"row\": 4}")).size(), 1);
}

void TestLlmAnswer::plainRows()
{
    // An object yields its first array in key order: "n" is no array and is skipped, "a" wins over
    // "b". This rests on the JSON type keeping the order of keys. An object without an array gives
    // an empty list, while a list or a string comes back unchanged, which leaves a wrong type for
    // the later check to report.
    QCOMPARE(llmanswer::rows_of_answer(parse(R"({"n": 1, "a": [1], "b": [2]})")), parse("[1]"));
    QCOMPARE(llmanswer::rows_of_answer(parse(R"({"n": 1})")), parse("[]"));
    QCOMPARE(llmanswer::rows_of_answer(parse(R"([{"row": 1}])")), parse(R"([{"row": 1}])"));
    QCOMPARE(llmanswer::rows_of_answer(parse(R"("text")")), parse(R"("text")"));
}

void TestLlmAnswer::answerTextReadAsStreamed_data()
{
    QTest::addColumn<QString>("text");
    // Each case wraps the same two rows in other text. The brace in "b}" makes a plain search for
    // the next closing brace fail.
    const QString rows = QStringLiteral(R"({"result": [{"row": 0, "text": "a"}, {"row": 1, "text": "b}"}]})");
    QTest::newRow("bare") << rows;
    QTest::newRow("code fence") << QStringLiteral("```json\n") + rows + QStringLiteral("\n```");
    QTest::newRow("line of prose before") << QStringLiteral("Here is the translation:\n") + rows;
    QTest::newRow("prose after") << rows + QStringLiteral("\nHope this helps {really}.");
    QTest::newRow("fenced array") << QStringLiteral(R"(```
[{"row": 0, "text": "a"}, {"row": 1, "text": "b}"}]
```)");
    QTest::newRow("brackets in prose before") << QStringLiteral("Rows {as asked]: [x] ") + rows;
    // A bracketed number that reads as JSON is prose, not the answer.
    QTest::newRow("bracketed number in prose before") << QStringLiteral("Here are the rows [1] you asked for ") + rows;
    QTest::newRow("bare array after a bracketed number") << QStringLiteral(R"(See [1]: [{"row": 0, "text": "a"}, {"row": 1, "text": "b}"}])");
    QTest::newRow("after reasoning with a draft")
        << QStringLiteral(R"(<think>{"result": [{"row": 0, "text": "draft"}]}</think>)") + rows;
}

void TestLlmAnswer::answerTextReadAsStreamed()
{
    QFETCH(QString, text);
    llmanswer::StreamRows stream;
    ojson::Value streamed = ojson::Value::array();
    // Written as "no tag, or no draft left", so it has force only for the case with a reasoning
    // block.
    QVERIFY(!text.contains(QStringLiteral("<think>")) || !llmanswer::without_reasoning(text).contains(QStringLiteral("draft")));
    for (const auto &row : stream.add(text))
        streamed.append(row);
    const auto value = llmanswer::answer_rows(text);
    // Must come before the dereference below; QVERIFY leaves the test when the optional is empty.
    QVERIFY(value);
    QCOMPARE(*value, streamed);
    // Without this count the two readers could agree by both finding nothing.
    QCOMPARE(streamed.size(), 2);
    // Neither the fenced text nor a part of it is JSON and its brace never closes, so there is no
    // value at all, unlike the empty list below.
    QVERIFY(!llmanswer::answer_rows(QStringLiteral("```json\nnot json {at all\n```")));
    // Without an object the JSON value itself is what the checks judge.
    QCOMPARE(llmanswer::answer_rows(QStringLiteral("[]")), std::optional<ojson::Value>(parse("[]")));
    QCOMPARE(llmanswer::answer_rows(QStringLiteral("\"oops\"")), std::optional<ojson::Value>(parse("\"oops\"")));
}

void TestLlmAnswer::translationCheck_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("验证通过");
    // The batch is in translationCheck(): row 3 with "你\n好" and row 4 with "b". So 4.0 counts as
    // 4, an echo may lack the line break, and a translation of one space is accepted while an
    // empty one is refused further down.
    QTest::newRow("pass, float row, blank translation")
        << R"([{"row": 3, "text": "你好", "translation": "hi"}, {"row": 4.0, "text": "b", "translation": " "}])" << true << ok;
    QTest::newRow("bare string") << R"("oops")" << false << QString::fromUtf8("返回结果类型错误: 期望 list，实际为 str");
    QTest::newRow("object") << R"({"a": 1})" << false << QString::fromUtf8("返回结果类型错误: 期望 list，实际为 dict");
    QTest::newRow("count") << R"([{"row": 3, "text": "你好", "translation": "hi"}])" << false
                           << QString::fromUtf8("元素数量不一致: 期望 2 条，实际返回 1 条");
    // Item 1 is no object either, but the first bad item is the one reported.
    QTest::newRow("missing field") << R"([{"row": 3, "text": "你好"}, 5])" << false
                                   << QString::fromUtf8("第 0 项缺失必要字段(row/text/translation)");
    // Rows are matched by number, not by place.
    QTest::newRow("out of order") << R"([{"row": 4, "text": "b", "translation": "y"}, {"row": 3, "text": "你好", "translation": "x"}])"
                                  << true << ok;
    QTest::newRow("repeated identical row taken once")
        << R"([{"row": 3, "text": "你好", "translation": "x"}, {"row": 3, "text": "你好", "translation": "x"}, )"
           R"({"row": 4, "text": "b", "translation": "y"}])"
        << true << ok;
    // Two elements came, yet the message says 1: copies are merged before counting, so row 4 is
    // seen to be missing.
    QTest::newRow("repeated row does not stand in for a missing one")
        << R"([{"row": 3, "text": "你好", "translation": "x"}, {"row": 3, "text": "你好", "translation": "x"}])" << false
        << QString::fromUtf8("元素数量不一致: 期望 2 条，实际返回 1 条");
    // Row 9 is ignored because rows 3 and 4 are both there. In the cases below where sent rows are
    // missing, an unknown number is an error and is named.
    QTest::newRow("row not sent is passed over")
        << R"([{"row": 9, "text": "z", "translation": "q"}, {"row": 3, "text": "你好", "translation": "x"}, )"
           R"({"row": 4, "text": "b", "translation": "y"}])"
        << true << ok;
    // A number written as a string is that number (some models write them so).
    QTest::newRow("row as string") << R"([{"row": "3", "text": "你好", "translation": "x"}, {}])" << false
                                   << QString::fromUtf8("第 1 项缺失必要字段(row/text/translation)");
    // The common ways of writing a row number.
    for (const char *written : {"3.", "3)", "[3]", "#3", " 3 ", "(3)", "3:"})
        QTest::addRow("row written %s", written)
            << QStringLiteral(R"([{"row": "%1", "text": "你好", "translation": "x"}, {"row": 4, "text": "b", "translation": "y"}])")
                   .arg(QString::fromUtf8(written))
            << true << ok;
    QTest::newRow("row written as a circled number")
        << QString::fromUtf8(R"([{"row": "③", "text": "你好", "translation": "x"}, {"row": "④", "text": "b", "translation": "y"}])")
        << true << ok;
    // The minus sign is no decoration like "#" or brackets, so -3 must not pass as 3. The {}
    // brings the list to two elements, so that the row check speaks and not the count.
    QTest::newRow("row written as a negative number")
        << R"([{"row": "-3", "text": "你好", "translation": "x"}, {}])" << false << QString::fromUtf8("第 0 项 row 不在本批次中: -3");
    // A batch numbered afresh is read by place where the echoes match, else refused.
    QTest::newRow("numbered from 1")
        << R"([{"row": 1, "text": "你好", "translation": "x"}, {"row": 2, "text": "b", "translation": "y"}])" << true << ok;
    QTest::newRow("numbered from 0")
        << R"([{"row": 0, "text": "你好", "translation": "x"}, {"row": 1, "text": "b", "translation": "y"}])" << true << ok;
    // Read by place, item 0 would be row 3, but it echoes "b", the text of row 4. Going by place
    // would put the translations on the wrong rows.
    QTest::newRow("numbered from 1, out of place")
        << R"([{"row": 1, "text": "b", "translation": "y"}, {"row": 2, "text": "你好", "translation": "x"}])" << false
        << QString::fromUtf8("第 1 项 row 不在本批次中: 2");
    QTest::newRow("row null") << R"([{"row": null, "text": "你好", "translation": "x"}, {}])" << false
                              << QString::fromUtf8("第 0 项 row 不在本批次中: None");
    // An echo normalised by the model still names its row; other words do not.
    QTest::newRow("echo with other spaces, punctuation and case")
        << R"([{"row": 3, "text": " 你好！", "translation": "x"}, {"row": 4, "text": "B.", "translation": "y"}])" << true << ok;
    // A line break the model wrote out as "\n" is the line break it echoes.
    QTest::newRow("echo with a written-out line break")
        << R"([{"row": 3, "text": "你\\n好", "translation": "x"}, {"row": 4, "text": "b", "translation": "y"}])" << true << ok;
    // Only spacing, punctuation and case may differ; an added character is another text. The
    // message quotes the batch text with its real line break.
    QTest::newRow("text changed") << R"([{"row": 3, "text": "你们好", "translation": "x"}, {}])" << false
                                  << QString::fromUtf8("第 0 项 text 不匹配:\n期望: 你\n好\n实际: 你们好");
    QTest::newRow("empty translation") << R"([{"row": 3, "text": "你好", "translation": ""}, {}])" << false
                                       << QString::fromUtf8("第 0 项 translation 为空或格式不正确");
    // The 7 is refused and not turned into text, although a row number may come in several forms.
    QTest::newRow("number translation")
        << R"([{"row": 3, "text": "你好", "translation": "x"}, {"row": 4, "text": "b", "translation": 7}])" << false
        << QString::fromUtf8("第 1 项 translation 为空或格式不正确");
}

void TestLlmAnswer::translationCheck()
{
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    const ojson::Value batch =
        parse(R"([{"row": 3, "text": "你\n好", "translation": ""}, {"row": 4, "text": "b", "translation": ""}])");
    // The array made by toUtf8() lives until the end of the full expression, so the pointer stays
    // valid while parse() reads it.
    const auto got = llmanswer::validate_translation_result(batch, parse(result.toUtf8().constData()));
    // The message is compared before the flag, as its mismatch tells more about what went wrong.
    QCOMPARE(got.second, message);
    QCOMPARE(got.first, ok);
}

void TestLlmAnswer::correctCheck_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    const QString batch = R"([{"row": 1, "text": "a"}, {"row": 2, "text": "b"}])";
    // A correction answer lists only the rows it changes, so an empty list is valid and there is
    // no count to meet, unlike in the translation check.
    QTest::newRow("no changes") << batch << "[]" << true << QString::fromUtf8("验证通过");
    QTest::newRow("changed row") << batch << R"([{"row": 2, "text": "B"}])" << true << QString::fromUtf8("验证通过");
    QTest::newRow("empty text") << batch << R"([{"row": 2, "text": ""}])" << false
                                << QString::fromUtf8("第 0 项 text 为空了 ");
    QTest::newRow("missing text") << batch << R"([{"row": 2}])" << false
                                  << QString::fromUtf8("第 0 项缺失必要字段(row/text)");
    QTest::newRow("row not sent") << batch << R"([{"row": 9, "text": "x"}])" << false
                                  << QString::fromUtf8("第 0 项 row 不在本批次中: 9");
    // Row 7 is both unknown and empty, and the unknown number is what gets reported: the row is
    // checked before its text.
    QTest::newRow("extra untested row still must be sent")
        << batch << R"([{"row": 1, "text": "x"}, {"row": 2, "text": "y"}, {"row": 7, "text": ""}])" << false
        << QString::fromUtf8("第 2 项 row 不在本批次中: 7");
    QTest::newRow("out of order, repeated") << batch << R"([{"row": 2, "text": "B"}, {"row": 1, "text": "A"}, {"row": 2, "text": "B"}])"
                                            << true << QString::fromUtf8("验证通过");
    // A batch may be one bare object, which is treated as a list of one.
    QTest::newRow("single record batch") << R"({"row": 1, "text": "a"})" << R"([{"row": 1, "text": "A"}])" << true
                                         << QString::fromUtf8("验证通过");
}

void TestLlmAnswer::correctCheck()
{
    QFETCH(QString, batch);
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    const auto got = llmanswer::validate_correct_result(parse(batch.toUtf8().constData()), parse(result.toUtf8().constData()));
    QCOMPARE(got.second, message);
    QCOMPARE(got.first, ok);
}

void TestLlmAnswer::lastCopyOfAnAnswerStands()
{
    const ojson::Value batch = parse(R"([{"row": 0, "text": "a\nb", "translation": ""}, {"row": 1, "text": "c", "translation": ""}])");
    // The judge refuses the translation "c": it is its source.
    llmanswer::BatchAnswer answer(batch, llmanswer::BatchAnswer::Kind::Translation, [](const ojson::Value &row) {
        return row.value("translation").toString() == QLatin1String("c") ? QStringLiteral("same") : QString();
    });
    using Take = llmanswer::BatchAnswer::Take;
    // take() gets the row, its place in the answer and, if wanted, a string for the reason. The
    // echo "a b" still matches "a\nb", as a space may stand for the line break.
    QCOMPARE(answer.take(parse(R"({"row": 0, "text": "a b", "translation": "draft"})"), 0), Take::Taken);
    QCOMPARE(answer.take(parse(R"({"row": 0, "text": "a\\nb", "translation": "x\\ny"})"), 1), Take::Replaced);
    // A later copy that is no translation does not undo the one that was.
    QCOMPARE(answer.take(parse(R"({"row": 0, "text": "a b", "translation": "c"})"), 2), Take::Repeated);
    QString why;
    // A refused row is not stored, so it still counts as missing and can be asked for again. The
    // judge's words come back through why; an empty string from the judge means the row is
    // accepted.
    QCOMPARE(answer.take(parse(R"({"row": 1, "text": "c", "translation": "c"})"), 3, &why), Take::Untranslated);
    QCOMPARE(why, QStringLiteral("same"));
    QCOMPARE(answer.missing(), 1);
    QCOMPARE(answer.taken().size(), 1);
    // The model wrote a backslash and an n; the stored translation has a real line break.
    QCOMPARE(answer.taken().at(0).value("translation").toString(), QStringLiteral("x\ny"));
    // The next answer asks again: what the last one took stays.
    answer.settle();
    // Before settle() a later copy replaced the stored row; after it the same kind of copy is only
    // Repeated. Places start at 0 again, as this is a new answer, and row 1 can still be filled.
    QCOMPARE(answer.take(parse(R"({"row": 0, "text": "a b", "translation": "later"})"), 0), Take::Repeated);
    QCOMPARE(answer.take(parse(R"({"row": 1, "text": "c", "translation": "d"})"), 1), Take::Taken);
    QCOMPARE(answer.taken().at(0).value("translation").toString(), QStringLiteral("x\ny"));
    QCOMPARE(answer.missing(), 0);
}

void TestLlmAnswer::contentShapes_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("string") << R"({"content": "[1]"})" << true << "[1]" << "";
    // The parts are joined with nothing between them: "[1" and "]" give "[1]".
    QTest::newRow("parts") << R"({"content": [{"type": "text", "text": "[1"}, {"type": "text", "text": "]"}]})" << true << "[1]" << "";
    QTest::newRow("refusal part") << R"({"content": [{"type": "refusal", "refusal": "No."}]})" << true << "" << "No.";
    QTest::newRow("refusal") << R"({"content": null, "refusal": "I can't."})" << true << "" << "I can't.";
    // With null content the arguments of the tool call are taken as the answer text.
    QTest::newRow("tool call") << R"({"content": null, "tool_calls": [{"function": {"name": "f", "arguments": "[2]"}}]})" << true
                               << "[2]" << "";
    // Absent content is readable and empty, while content of a wrong type, as in the next case,
    // gives no result at all.
    QTest::newRow("no content") << R"({"role": "assistant"})" << true << "" << "";
    QTest::newRow("number content") << R"({"content": 5})" << false << "" << "";
}

void TestLlmAnswer::contentShapes()
{
    QFETCH(QString, message);
    QFETCH(bool, read);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const auto said = llmanswer::message_text(parse(message.toUtf8().constData()));
    QCOMPARE(bool(said), read);
    // When nothing was read there is no text or refusal to compare, so those columns are unused
    // for that case.
    if (said) {
        QCOMPARE(said->text, text);
        QCOMPARE(said->refusal, refusal);
    }
}

QTEST_GUILESS_MAIN(TestLlmAnswer)
#include "tst_llmanswer.moc"
