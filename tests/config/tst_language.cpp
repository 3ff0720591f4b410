/*
 * Checks the language table against its two lookups, langTitleList by position and langIdList by
 * id, then samples single rows and confirms that the voice lists start empty. The tests only read
 * the shared data, so they don't depend on their order.
 */
#include "config/language.h"
#include "config/voicesdata.h"

#include <QSet>
#include <QTest>

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void tableShape();
    void rows_data();
    void rows();
    void lookupById();
    void voiceListsStartEmpty();
};

void TestLanguage::tableShape()
{
    const LanguageData &data = language_data;
    QCOMPARE(data.languagedata.size(), 51);
    QCOMPARE(data.langTitleList.size(), 51);
    QCOMPARE(data.langIdList.size(), 51);
    QCOMPARE(data.langTitleList.first(), QStringLiteral("选择语种"));
    int autos = 0;
    for (int i = 0; i < 51; ++i) {
        const LanguageEntry &entry = data.languagedata.at(i);
        QCOMPARE(data.langTitleList.at(i), entry.title);
        // Also proves that no id occurs twice. If rows 3 and 7 shared one, the lookup would hold a
        // single index for it and the other row would fail here.
        QCOMPARE(data.langIdList.value(entry.id).index, i);
        // The comparison adds 0 or 1 and is case-sensitive.
        autos += entry.name == QLatin1String("Auto");
    }
    QCOMPARE(autos, 20);
}

void TestLanguage::rows_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    // Here "auto" is the id and the name is empty, so this row is not among the 20 counted in
    // tableShape().
    QTest::newRow("placeholder") << 0 << "选择语种" << "auto" << "";
    QTest::newRow("simplified") << 1 << "中文(简体)" << "zh-cn" << "Chinese";
    QTest::newRow("traditional") << 3 << "中文(繁体)" << "zh-tw" << "Chinese";
    QTest::newRow("cantonese") << 10 << "粤语" << "Cantonese" << "Cantonese";
    QTest::newRow("urdu") << 14 << "乌尔都语" << "ur" << "Auto";
    QTest::newRow("tagalog") << 25 << "塔加洛语" << "tl" << "Filipino";
    QTest::newRow("norwegian") << 40 << "挪威语" << "no" << "Auto";
    QTest::newRow("welsh") << 50 << "威尔士语" << "cy" << "Auto";
}

void TestLanguage::rows()
{
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(QString, id);
    QFETCH(QString, name);
    const LanguageEntry &entry = language_data.languagedata.at(position);
    QCOMPARE(entry.title, title);
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.name, name);
}

void TestLanguage::lookupById()
{
    const LanguageIndex cantonese = language_data.langIdList.value(QStringLiteral("Cantonese"));
    QCOMPARE(cantonese.index, 10);
    QCOMPARE(cantonese.name, QStringLiteral("Cantonese"));
    QCOMPARE(cantonese.title, QStringLiteral("粤语"));
    // Absence needs contains(), because value() returns a default-constructed entry for an unknown
    // id.
    QVERIFY(!language_data.langIdList.contains(QStringLiteral("xx")));
}

void TestLanguage::voiceListsStartEmpty()
{
    QVERIFY(voice_data.myvoicesList.isEmpty());
    QVERIFY(voice_data.myfavvoicelist.isEmpty());
    QVERIFY(voice_data.voicelist.isEmpty());
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
