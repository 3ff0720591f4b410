/*
 * Checks the text that translationprompt builds for a model: the online and the local prompt, the
 * filling of placeholders, and the part of the full subtitle text sent along with a batch. The
 * expected prompts are spelled out in full, so a changed space or line break in the template fails
 * a test. Slots ending in _data supply the rows for the slot of the same name, and the tests share
 * no state.
 */
#include "server/steps/translationprompt.h"

#include <QTest>

namespace {

// The online prompt for user prompt P, glossary G and language L, as sent.
QString onlinePrompt(const QString &p, const QString &g, const QString &l)
{
    // The eight spaces are part of the prompt. Inserted text gets them once, in front of its first
    // line, so later lines of a prompt or glossary of several lines start at the margin.
    const QString s = QStringLiteral("        ");
    return QStringLiteral("\n") + s + "# 角色设定\n" + s + p + "\n" + s + "\n" + s + "# 术语表\n" + s + g + "\n" + s
           + "\n" + s + "# 翻译步骤\n" + s + "先理解全文含义，再将用户输入的文本逐句翻译为：" + l
           + "。将翻译后的内容填充到`translation`字段。若术语表存在，则参考术语表。\n" + s + "\n" + s
           + "# EXAMPLE JSON OUTPUT:\n" + s + "[\n" + s + "  {\n" + s + "    \"row\": 0,\n" + s
           + "    \"text\": \"原文，保持不变\",\n" + s + "    \"translation\": \"填充译文。\"\n" + s + "  },\n" + s
           + "  {\n" + s + "    \"row\": 1,\n" + s + "    \"text\": \"原文，保持不变\",\n" + s
           + "    \"translation\": \"填充译文。\"\n" + s + "  }\n" + s + "]\n" + s + "\n" + s + "# 铁律\n" + s
           + "1、绝对不要包含任何 Markdown 标记（如 ```json 或 ```）\n" + s
           + "2、输出格式中的`row`和`text`保持原样，严禁改变`row`和`text`字段，只填充`translation`为翻译后的内容。\n" + s
           + "3、严格按照列表`row`顺序数量，不要遗漏，不要多余添加。\n" + s;
}

}  // namespace

class TestTranslationPrompt : public QObject {
    Q_OBJECT
private slots:
    void online_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("glossary");
        QTest::addColumn<QString>("expectedPrompt");
        QTest::addColumn<QString>("expectedGlossary");
        QTest::newRow("default prompt names the language")
            << "请将字幕翻译成[目标语言]，保持口语。" << "AI=人工智能\nGPU=显卡"
            << "请将字幕翻译成英语，保持口语。" << "AI=人工智能\nGPU=显卡";
        // An empty glossary does not drop its section: the heading stays, followed by a line of
        // indentation alone.
        QTest::newRow("no glossary leaves its line empty") << "直接翻译" << "" << "直接翻译" << "";
        // The glossary shows up twice here, once inside the user's prompt where the placeholder
        // stood and once in its own section.
        QTest::newRow("the user's prompt gets the language and the glossary")
            << "译成[目标语言]，参考[shuyubiao]。" << "AI=人工智能" << "译成英语，参考AI=人工智能。" << "AI=人工智能";
        // What a fill inserts is not searched again: no placeholder can bring itself back.
        QTest::newRow("inserted texts are not searched again")
            << "先看[shuyubiao]再译[prompt]" << "[目标语言]=target" << "先看[目标语言]=target再译[prompt]"
            << "[目标语言]=target";
        // The inserted glossary keeps its own placeholder as plain text. A fill that searched its
        // result again would nest x...y without end.
        QTest::newRow("a glossary naming its own placeholder")
            << "[shuyubiao]" << "x[shuyubiao]y" << "x[shuyubiao]y" << "x[shuyubiao]y";
    }
    void online()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, glossary);
        QFETCH(QString, expectedPrompt);
        QFETCH(QString, expectedGlossary);
        // The language is the same in each row, since it also stands in the template's translation
        // step, outside the columns.
        QCOMPARE(translationprompt::online(prompt, QStringLiteral("英语"), glossary),
                 onlinePrompt(expectedPrompt, expectedGlossary, QStringLiteral("英语")));
    }

    void onlineWithFullText()
    {
        // The full text goes through the same fill as the prompt: G and 日语 replace the
        // placeholders inside it. It is passed by pointer, and the calls without it expect no full
        // text section at all.
        const QString full = QStringLiteral("第一句[shuyubiao]第二句[目标语言]");
        QCOMPARE(translationprompt::online(QStringLiteral("P"), QStringLiteral("日语"), QStringLiteral("G"), &full),
                 onlinePrompt("P", "G", "日语") + QStringLiteral("\n\n# 全文参考\n第一句G第二句日语"));
    }

    void local()
    {
        const QString s = QStringLiteral("        ");
        // The second line of the user's prompt, 第二行, has no indentation, and the null glossary
        // leaves a line of eight spaces under its heading.
        const QString expected = QStringLiteral("\n") + s + "# 角色设定\n" + s
                                 + "你是一个字幕翻译助手，根据上下文，把用户给出的文本翻译成英语。准确翻译。\n" + s + "\n" + s
                                 + "翻译成英语\n第二行\n" + s + "\n" + s + "# 术语表\n" + s + "\n" + s + "\n" + s
                                 + "# 翻译步骤\n" + s + "先理解全文和上下文含义，再将用户输入的文本逐句翻译为：英语。"
                                 + "将翻译后的内容直接返回，若术语表存在，则参考术语表。\n" + s + "\n" + s + "# 铁律\n" + s
                                 + "1、绝对不要包含任何 Markdown 标记（如 ```json 或 ```）\n" + s
                                 + "2、只输出译文本身，不要解释、不要加引号、不要加任何前后缀。\n" + s
                                 + "3、保留原文的语气和标点风格。\n" + s;
        QCOMPARE(translationprompt::local(QStringLiteral("翻译成[目标语言]\n第二行"), QStringLiteral("英语"), QString()),
                 expected);
        const QString withGlossary =
            translationprompt::local(QStringLiteral("按[shuyubiao]译"), QStringLiteral("英语"), QStringLiteral("G=g"));
        // Looks for the filled line with its indentation and line breaks, so the glossary has to
        // land in the user's own sentence and not just in the glossary section.
        QVERIFY2(withGlossary.contains(QStringLiteral("\n        按G=g译\n")), qPrintable(withGlossary));
        QVERIFY(!withGlossary.contains(translationprompt::glossary_key));
    }

    // Each placeholder is replaced in one pass that resumes behind what it inserted.
    void fillPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("glossary");
        QTest::addColumn<QString>("filled");
        QTest::newRow("every occurrence") << "[目标语言]a[shuyubiao]b[目标语言]" << "G" << "英语aGb英语";
        QTest::newRow("a glossary holding its placeholder") << "<[shuyubiao]>" << "[shuyubiao][shuyubiao]"
                                                             << "<[shuyubiao][shuyubiao]>";
        QTest::newRow("a glossary holding the language placeholder") << "[shuyubiao]" << "[目标语言]" << "[目标语言]";
        // Only an exact placeholder counts. One with a space inside and one without its closing
        // bracket both stay as typed.
        QTest::newRow("a broken placeholder") << "[shuyu biao][目标语言" << "G" << "[shuyu biao][目标语言";
    }
    void fillPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, glossary);
        QFETCH(QString, filled);
        QCOMPARE(translationprompt::fill_placeholders(text, QStringLiteral("英语"), glossary), filled);
    }

    // Rows "a".."j" of two characters each ("a0".."j9"); a batch of rows first..last and a bound.
    void fullTextAroundTheBatch_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("sent");
        QTest::newRow("fits: the whole text") << 20 << 4 << 5 << "a0b1c2d3e4f5g6h7i8j9";
        // The batch e4f5 uses 4 of the 8 characters; the 4 left over hold one row before it and
        // one after.
        QTest::newRow("a row each side in turn") << 8 << 4 << 5 << "d3e4f5g6";
        // With 10 characters there is room for three more rows: two go before the batch (c2, d3)
        // and one after (g6).
        QTest::newRow("odd room goes before") << 10 << 4 << 5 << "c2d3e4f5g6";
        QTest::newRow("at the start, the room goes after") << 8 << 0 << 1 << "a0b1c2d3";
        QTest::newRow("at the end, the room goes before") << 8 << 8 << 9 << "g6h7i8j9";
        // Only the batch itself may be cut inside a row. Its 4 characters exceed the bound of 3,
        // so f5 loses its digit.
        QTest::newRow("the batch alone is over: cut") << 3 << 4 << 5 << "e4f";
        // One character is left beside the batch, too little for a neighbour of two, so the result
        // stays shorter than the bound.
        QTest::newRow("a row that does not fit whole stays out") << 5 << 4 << 5 << "e4f5";
    }
    void fullTextAroundTheBatch()
    {
        QFETCH(int, bound);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, sent);
        QStringList rows;
        for (int i = 0; i < 10; ++i)
            rows << QString(QChar(u'a' + i)) + QString::number(i);
        const translationprompt::FullText full(rows, bound);
        QCOMPARE(full.characters(), 20);
        // The ten rows hold 20 characters, and a bound of exactly 20 still fits.
        QCOMPARE(full.fits(), bound >= 20);
        // In the row that fits, first and last play no part, because whole() takes no batch.
        QCOMPARE(full.fits() ? full.whole() : full.around(first, last), sent);
    }

    // Characters are code points: a character beyond the basic plane counts once and is never split.
    void fullTextCountsCodePoints()
    {
        // Two code points, but four UTF-16 units, so QString::size() would give 4 where the count
        // has to be 2.
        const QString wide = QString::fromUcs4(U"\U0001F600\U0001F601");
        const translationprompt::FullText full({wide, QStringLiteral("x")}, 2);
        QCOMPARE(full.characters(), 3);
        // The bound of 2 is used up by the row itself, which leaves no room for "x". Counted in
        // UTF-16 units, the row would have been cut.
        QCOMPARE(full.around(0, 0), wide);
        // A bound of 1 keeps the first character whole, with both of its surrogates.
        QCOMPARE(translationprompt::FullText({wide}, 1).around(0, 0), QString::fromUcs4(U"\U0001F600"));
    }

    // Each batch of a run gets the text around its own rows once the whole text is over the bound.
    void promptsPerBatch()
    {
        QStringList rows;
        for (int i = 0; i < 10; ++i)
            rows << QString(QChar(u'a' + i)) + QString::number(i);
        bool cut = false;
        // Ten rows in batches of three make batches 0 to 3, and the returned function takes the
        // batch number. A bound of 6 characters is just the size of a full batch, so batches 0 and
        // 1 get their own rows only.
        const auto prompts =
            translationprompt::prompts_with_full_text(QStringLiteral("P"), rows, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, &cut);
        QVERIFY(cut);
        QCOMPARE(prompts(0), QStringLiteral("P\n\n# 全文参考\na0b1c2"));
        QCOMPARE(prompts(1), QStringLiteral("P\n\n# 全文参考\nd3e4f5"));
        // The last batch holds row 9 alone, so the 4 characters left over go to the two rows
        // before it.
        QCOMPARE(prompts(3), QStringLiteral("P\n\n# 全文参考\nh7i8j9"));
        // The list {2, 7} in batches of one makes batch 1 the row 7, yet it gets all ten rows, as
        // 20 characters fit the bound. The flag is still true from the first call, so this call
        // has to write false itself.
        const auto whole = translationprompt::prompts_with_full_text(QStringLiteral("P"), rows, 20, {2, 7}, 1, &cut);
        QVERIFY(!cut);
        QCOMPARE(whole(1), QStringLiteral("P\n\n# 全文参考\n") + rows.join(QString()));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestTranslationPrompt)
#include "tst_translationprompt.moc"
