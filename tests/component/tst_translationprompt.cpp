/*
 * Pins the exact text of the prompts sent to online and local models, down to indentation and line
 * ends. `onlinePrompt` rebuilds the expected online text from already filled parts, and the tests
 * compare it with what `translationprompt::online` returns. `fill`, the placeholder replacement,
 * is also tested by itself.
 */
#include "component/translationprompt.h"

#include <QTest>

namespace {

// The online prompt for user prompt P, glossary G and language L, as sent.
QString onlinePrompt(const QString &p, const QString &g, const QString &l)
{
    // Eight spaces start each template line, blank ones included, and also end the prompt after
    // its last newline. Trimming them anywhere breaks the exact comparison.
    const QString s = QStringLiteral("        ");
    // Only the first line of an inserted text gets the indent: the glossary `AI=人工智能\nGPU=显卡` puts
    // its second line at column zero.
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
        // The glossary heading stays even without entries; the line below it holds just the eight
        // spaces.
        QTest::newRow("no glossary leaves its line empty") << "直接翻译" << "" << "直接翻译" << "";
        // Text from outside is inserted as written: a placeholder inside it is not filled.
        QTest::newRow("placeholders inside inserted texts stay")
            << "先看[shuyubiao]再译[prompt]" << "[目标语言]=target" << "先看[shuyubiao]再译[prompt]"
            << "[目标语言]=target";
    }
    void online()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, glossary);
        QFETCH(QString, expectedPrompt);
        QFETCH(QString, expectedGlossary);
        // Mind the argument order: `online` takes the language second, `onlinePrompt` takes it
        // last.
        QCOMPARE(translationprompt::online(prompt, QStringLiteral("英语"), glossary),
                 onlinePrompt(expectedPrompt, expectedGlossary, QStringLiteral("英语")));
    }

    void onlineWithFullText()
    {
        // Contains a placeholder on purpose: the full text must come through unfilled although a
        // glossary is given.
        const QString full = QStringLiteral("第一句[shuyubiao]第二句");
        // The full text follows the finished prompt under a heading that, unlike the template's
        // own headings, is not indented.
        QCOMPARE(translationprompt::online(QStringLiteral("P"), QStringLiteral("日语"), QStringLiteral("G"), &full),
                 onlinePrompt("P", "G", "日语") + QStringLiteral("\n\n# 全文参考\n第一句[shuyubiao]第二句"));
    }

    void local()
    {
        const QString s = QStringLiteral("        ");
        // The local prompt asks for the bare translation instead of JSON. The language lands in
        // three places: the role line, the user's prompt and the translation step.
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
    }

    void fillIsOnePass()
    {
        // Replaced text is not scanned again. Replacing one key after the other would first give
        // `[b][b][b]x` and then `BBBx`, losing the `[b]` that came from a value.
        QCOMPARE(translationprompt::fill(QStringLiteral("[a][b][a]x"), {{"[a]", "[b]"}, {"[b]", "B"}}),
                 QStringLiteral("[b]B[b]x"));
        // An opening bracket without a complete key is ordinary text, and the unfinished `[a` at
        // the end must not be dropped.
        QCOMPARE(translationprompt::fill(QStringLiteral("[open [a"), {{"[a]", "A"}}), QStringLiteral("[open [a"));
    }
};

QTEST_MAIN(TestTranslationPrompt)
#include "tst_translationprompt.moc"
