// Whether one answer row is a translation into the target language, for the languages the pickers
// offer by their table codes: a row in another language or script, or its source kept, is none;
// short lines, names, numbers and text with nothing to translate never are refused.
#include "config/language.h"
#include "utils/web/translationcheck.h"

#include <QTest>

namespace {

// The samples are full sentences because text the detector is not sure of is let through, as the
// short lines below show; a brief sample could not prove a refusal.
const QString kSource = QStringLiteral("We have to get up early tomorrow, or we will miss the train.");
const QString kSimplified = QString::fromUtf8("明天早上我们必须早点起来，不然就赶不上火车了。这部电影真的很有意思，我还想再看一遍。");
// The same text as kSimplified in the other script, so the rows that swap the two differ in script
// and not in content.
const QString kTraditional = QString::fromUtf8("明天早上我們必須早點起來，不然就趕不上火車了。這部電影真的很有意思，我還想再看一遍。");
const QString kJapanese = QString::fromUtf8("明日の朝は早く起きないと、電車に間に合わないよ。この映画は本当に面白かったので、もう一度見たいです。");
const QString kKorean = QString::fromUtf8("내일 아침에 일찍 일어나지 않으면 기차를 놓칠 거예요. 이 영화는 정말 재미있어서 한 번 더 보고 싶어요.");
// Differs from kSource, so offering it as a Chinese answer is faulted for its language and not as
// a kept source.
const QString kEnglish = QStringLiteral("This film was really interesting, and I would like to see it again with you.");
const QString kFrench = QString::fromUtf8("Nous devons nous lever tôt demain, sinon nous allons rater le train de sept heures.");
const QString kHebrew = QString::fromUtf8("אנחנו צריכים לקום מוקדם מחר, אחרת נפספס את הרכבת. הסרט הזה היה ממש מעניין.");
const QString kMalay = QStringLiteral("Kita perlu bangun awal esok pagi, kalau tidak kita akan terlepas kereta api itu.");
const QString kRussian = QString::fromUtf8("Завтра нам нужно встать пораньше, иначе мы опоздаем на поезд. Этот фильм был очень интересным.");

// Finds a language's table code by its title and returns the first match. An unknown title gives
// an empty string, which row_fault would take as "do not judge the language"; rowFault() therefore
// checks for it.
QString codeOf(const QString &title)
{
    for (const LanguageEntry &entry : language_data.languagedata) {
        if (entry.title == title)
            return entry.id;
    }
    return {};
}

}  // namespace

class TestTranslationCheck : public QObject {
    Q_OBJECT
private slots:
    void rowFault_data();
    void rowFault();
};

void TestTranslationCheck::rowFault_data()
{
    // The title is used twice: to look up the code that is judged, and as the name shown in the
    // fault text.
    QTest::addColumn<QString>("target");  // its title in the language table; empty: not judged
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("fault");  // "", "same" or "language"
    // Takes plain literals, so each row stays on one line. The title is decoded as UTF-8; the
    // fault is an ASCII keyword that rowFault() turns into the full message.
    const auto row = [](const char *name, const char *title, const QString &source, const QString &translation,
                        const char *fault) {
        QTest::newRow(name) << QString::fromUtf8(title) << source << translation << QString::fromLatin1(fault);
    };
    row("simplified Chinese", "中文(简体)", kSource, kSimplified, "");
    row("traditional Chinese", "中文(繁体)", kSource, kTraditional, "");
    // For the two Chinese targets the script counts as part of the language, so a correct
    // translation in the wrong script is refused in both directions. Cantonese, below, accepts
    // either script.
    row("traditional for simplified", "中文(简体)", kSource, kTraditional, "language");
    row("simplified for traditional", "中文(繁体)", kSource, kSimplified, "language");
    row("Cantonese in traditional", "粤语", kSource, kTraditional, "");
    row("Cantonese in simplified", "粤语", kSource, kSimplified, "");
    row("Japanese", "日语", kSource, kJapanese, "");
    row("Korean", "韩语", kSource, kKorean, "");
    row("English", "英语", kSimplified, kEnglish, "");
    row("Hebrew", "希伯来语", kSource, kHebrew, "");
    row("Malay", "马来语", kSource, kMalay, "");
    row("Russian", "俄语", kSource, kRussian, "");
    row("Chinese for Japanese", "日语", kSource, kSimplified, "language");
    row("Japanese for Korean", "韩语", kSource, kJapanese, "language");
    row("French for Chinese", "中文(简体)", kSource, kFrench, "language");
    row("English for Chinese", "中文(简体)", kSource, kEnglish, "language");
    row("Russian for English", "英语", kSource, kRussian, "language");
    // Short lines, names, numbers and mixed text the detector is not sure of.
    for (const char *line : {"好。", "Mary", "OK", "用 iPhone 打给我", "NASA", "第42号", "John Smith", "Tom，快走！", "Google Maps",
                             "去 Times Square", "FBI", "Dr. Watson", "什么？"})
        QTest::addRow("short line %s", line) << QString::fromUtf8("中文(简体)") << kSource << QString::fromUtf8(line) << QString();
    // The source kept: refused unless there is nothing to translate, or it is in the target already.
    row("source kept", "中文(简体)", kSource, kSource, "same");
    // Leading blanks and upper case do not hide a kept source: the comparison ignores both.
    row("source kept, spaces and case changed", "中文(简体)", kSource, QStringLiteral("  ") + kSource.toUpper(), "same");
    row("Chinese kept for English", "英语", kSimplified, kSimplified, "same");
    // The source is in the target language already, so keeping it is the right answer and not a
    // fault.
    row("English kept for English", "英语", kEnglish, kEnglish, "");
    row("short English kept for English", "英语", QStringLiteral("Let's go."), QStringLiteral("Let's go."), "");
    // Being short excuses a line from the language check but not from the sameness check: the same
    // words pass for English in the row above and are refused for Chinese.
    row("short English kept for Chinese", "中文(简体)", QStringLiteral("Let's go."), QStringLiteral("Let's go."), "same");
    // With no target code the kept source is still found, because that needs no language. The next
    // row shows that a foreign answer then passes.
    row("source kept, not judged", "", kSource, kSource, "same");
    row("foreign, not judged", "", kSource, kFrench, "");
    // Each line serves as both source and answer. Addresses, names, a credit in capitals, sung
    // syllables, music signs and numbers read the same in any language, so keeping them is no
    // fault.
    for (const char *line : {"www.veskfilms.example", "https://veskfilms.example/about", "mail@veskfilms.example",
                             "veskfilms.example", "VESK FILMS PRESENTS", "John Smith", "La la la", "Oh, oh, oh!", "Nanana",
                             "Na-na-na", "♪", "♪ ♪", "1984", "-- 12:30 --"})
        QTest::addRow("nothing to translate: %s", line)
            << QString::fromUtf8("中文(简体)") << QString::fromUtf8(line) << QString::fromUtf8(line) << QString();
}

void TestTranslationCheck::rowFault()
{
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(QString, fault);
    // An empty target is passed on as an empty code, which switches the language check off.
    const QString code = target.isEmpty() ? QString() : codeOf(target);
    // A title misspelt in a row would otherwise yield an empty code, and the row would quietly run
    // unjudged.
    QVERIFY(target.isEmpty() || !code.isEmpty());
    const QString got = translationcheck::row_fault(source, translation, code, target);
    // An accepted row is expected to give an empty string. Only the language fault names the
    // target, between full-width parentheses; the sameness fault reads the same for every target.
    const QString expected = fault == QLatin1String("same")       ? QString::fromUtf8("译文与原文相同")
                             : fault == QLatin1String("language") ? QString::fromUtf8("译文不是目标语言（") + target + u'）'
                                                                  : QString();
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestTranslationCheck)
#include "tst_translationcheck.moc"
