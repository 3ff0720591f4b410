// Whether a batch's translations are in the target language, for the languages the pickers offer
// by their table codes, and that short lines, names and numbers never make a batch foreign.
#include "config/language.h"
#include "utils/web/translationcheck.h"

#include <QTest>

namespace {

// Lines repeated into ten rows, so a batch of ten is a few hundred bytes, as a batch of subtitles is.
QStringList batch(const QStringList &lines)
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << lines.at(i % lines.size());
    return out;
}

const QStringList kSimplified = batch({QString::fromUtf8("明天早上我们必须早点起来，不然就赶不上火车了。"),
                                       QString::fromUtf8("这部电影真的很有意思，我还想再看一遍。")});
const QStringList kTraditional = batch({QString::fromUtf8("明天早上我們必須早點起來，不然就趕不上火車了。"),
                                        QString::fromUtf8("這部電影真的很有意思，我還想再看一遍。")});
const QStringList kJapanese = batch({QString::fromUtf8("明日の朝は早く起きないと、電車に間に合わないよ。"),
                                     QString::fromUtf8("この映画は本当に面白かったので、もう一度見たいです。")});
const QStringList kKorean = batch({QString::fromUtf8("내일 아침에 일찍 일어나지 않으면 기차를 놓칠 거예요."),
                                   QString::fromUtf8("이 영화는 정말 재미있어서 한 번 더 보고 싶어요.")});
const QStringList kEnglish = batch({QStringLiteral("We have to get up early tomorrow, or we will miss the train."),
                                    QStringLiteral("This film was really interesting, I would like to see it again.")});
const QStringList kFrench = batch({QString::fromUtf8("Nous devons nous lever tôt demain, sinon nous allons rater le train."),
                                   QString::fromUtf8("Ce film était vraiment intéressant, j'aimerais le revoir.")});
const QStringList kHebrew = batch({QString::fromUtf8("אנחנו צריכים לקום מוקדם מחר, אחרת נפספס את הרכבת."),
                                   QString::fromUtf8("הסרט הזה היה ממש מעניין, הייתי רוצה לראות אותו שוב.")});
const QStringList kMalay = batch({QStringLiteral("Kita perlu bangun awal esok pagi, kalau tidak kita akan terlepas kereta api."),
                                  QStringLiteral("Filem ini sangat menarik dan saya mahu menontonnya sekali lagi.")});
const QStringList kRussian = batch({QString::fromUtf8("Завтра нам нужно встать пораньше, иначе мы опоздаем на поезд."),
                                    QString::fromUtf8("Этот фильм был очень интересным, я хотел бы посмотреть его ещё раз.")});

}  // namespace

Q_DECLARE_METATYPE(QStringList)

class TestTranslationCheck : public QObject {
    Q_OBJECT
private slots:
    void foreign_data();
    void foreign();
};

void TestTranslationCheck::foreign_data()
{
    QTest::addColumn<QString>("target");  // its title in the language table
    QTest::addColumn<QStringList>("translations");
    QTest::addColumn<bool>("foreign");
    const auto row = [](const char *name, const char *title, const QStringList &lines, bool foreign) {
        QTest::newRow(name) << QString::fromUtf8(title) << lines << foreign;
    };
    row("simplified Chinese", "中文(简体)", kSimplified, false);
    row("traditional Chinese", "中文(繁体)", kTraditional, false);
    row("simplified for traditional", "中文(繁体)", kSimplified, false);
    row("Cantonese", "粤语", kTraditional, false);
    row("Japanese", "日语", kJapanese, false);
    row("Korean", "韩语", kKorean, false);
    row("English", "英语", kEnglish, false);
    row("Hebrew", "希伯来语", kHebrew, false);
    row("Malay", "马来语", kMalay, false);
    row("Russian", "俄语", kRussian, false);
    row("Chinese for Japanese", "日语", kSimplified, true);
    row("Japanese for Korean", "韩语", kJapanese, true);
    row("French for Chinese", "中文(简体)", kFrench, true);
    row("English for Chinese", "中文(简体)", kEnglish, true);
    row("Russian for English", "英语", kRussian, true);
    // No line is long enough for the detector to be sure of: the batch's text decides.
    row("short French lines for Chinese", "中文(简体)",
        batch({QStringLiteral("Merci."), QStringLiteral("On y va ?"), QStringLiteral("Je ne sais pas."),
               QStringLiteral("Non."), QStringLiteral("Allez !")}),
        true);
    // Short lines among names, numbers and mixed text.
    row("short lines and names", "中文(简体)",
        batch({QString::fromUtf8("好。"), QStringLiteral("Mary"), QString::fromUtf8("用 iPhone 打给我"), QStringLiteral("NASA"),
               QString::fromUtf8("第42号"), QStringLiteral("John Smith"), QString::fromUtf8("什么？"), QStringLiteral("OK")}),
        false);
    row("names and mixed lines", "中文(简体)",
        batch({QStringLiteral("Tom"), QString::fromUtf8("Tom，快走！"), QStringLiteral("Google Maps"),
               QString::fromUtf8("去 Times Square"), QStringLiteral("FBI"), QStringLiteral("Dr. Watson")}),
        false);
}

void TestTranslationCheck::foreign()
{
    QFETCH(QString, target);
    QFETCH(QStringList, translations);
    QFETCH(bool, foreign);
    QString code;
    for (const LanguageEntry &entry : language_data.languagedata) {
        if (entry.title == target)
            code = entry.id;
    }
    QVERIFY(!code.isEmpty());
    QCOMPARE(translationcheck::foreign_batch(translations, code), foreign);
}

QTEST_GUILESS_MAIN(TestTranslationCheck)
#include "tst_translationcheck.moc"
