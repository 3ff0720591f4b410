// Subtitle files in the legacy encodings users bring them in: each language's dialogue re-encoded
// with iconv into the sets its files are written in, three cues, eight and film-sized, read by
// every editor. The text must be right and the notice must name the set; where two sets give the
// same bytes, either name is right. A file too short to tell its set may be refused, never read
// in another.
#include "component/steps/subtitleloadoptions.h"
#include "support/detectormissing.h"
#include "support/legacybytes.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using subtitlefiles::LoadOptions;

Q_DECLARE_METATYPE(LoadOptions)

namespace {

struct Case {
    const char *language;  // data/encodings/<language>.txt, one cue a line
    const char *iconv;     // the set the file is written in
    const char *shown;     // the names the notice may give, "|" between them
    // Its three cues hold too few letters to tell the set, and may be refused: seven Hungarian
    // letters read as Portuguese ones in Windows-1252 (ő as õ).
    bool few_may_refuse = false;
};
const Case cases[] = {
    {"th", "CP874", "Windows-874"},
    {"vi", "CP1258", "Windows-1258"},
    {"lt", "CP1257", "Windows-1257|ISO-8859-13"},
    {"lt", "ISO-8859-13", "ISO-8859-13|Windows-1257"},
    {"ru", "CP1251", "Windows-1251"},
    {"ru", "KOI8-R", "KOI8-R"},
    {"ru", "CP866", "IBM866"},
    {"uk", "CP1251", "Windows-1251"},
    {"uk", "KOI8-U", "KOI8-U"},
    {"zh-hans", "GBK", "GBK"},
    {"zh-hans", "GB18030", "GBK|GB18030"},
    {"zh-hant", "BIG5", "Big5"},
    {"ja", "SHIFT_JIS", "Shift_JIS"},
    {"ja", "EUC-JP", "EUC-JP"},
    {"ko", "EUC-KR", "EUC-KR"},
    {"el", "CP1253", "Windows-1253|ISO-8859-7"},
    {"el", "ISO-8859-7", "ISO-8859-7|Windows-1253"},
    {"he", "CP1255", "Windows-1255|ISO-8859-8"},
    {"ar", "CP1256", "Windows-1256"},
    {"fa", "CP1256", "Windows-1256"},
    {"tr", "CP1254", "Windows-1254|ISO-8859-9"},
    {"pl", "CP1250", "Windows-1250"},
    {"pl", "ISO-8859-2", "ISO-8859-2"},
    {"cs", "CP1250", "Windows-1250"},
    {"hu", "CP1250", "Windows-1250|ISO-8859-2", true},
    {"fr", "CP1252", "Windows-1252"},
    {"de", "CP1252", "Windows-1252"},
    {"es", "CP1252", "Windows-1252"},
    {"en", "CP1252", "Windows-1252"},
};

QStringList dialogue(const char *language)
{
    QFile f(QStringLiteral(VESK_TEST_SOURCE_DIR "/subtitle/data/encodings/%1.txt").arg(QLatin1String(language)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed().split(u'\n');
}

QString srt_of(const QStringList &texts)
{
    QString srt;
    for (qsizetype i = 0; i < texts.size(); ++i)
        srt += QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%3,500\n%4\n\n")
                   .arg(i + 1)
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(texts[i]);
    return srt;
}

// The cues of a film: the language's dialogue over and over.
QStringList film_of(const char *language, int cues)
{
    const QStringList lines = dialogue(language);
    QStringList out;
    for (int i = 0; i < cues && !lines.isEmpty(); ++i)
        out.append(lines[i % lines.size()]);
    return out;
}

}  // namespace

class TestLegacyEncodings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readRightAndNamed_data();
    void readRightAndNamed();
    void shortFilesAndFilms_data();
    void shortFilesAndFilms();

private:
    QTemporaryDir m_dir;
};

void TestLegacyEncodings::readRightAndNamed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<int>("cues");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("may_refuse");
    for (const Case &c : cases)
        for (int cues : {3, 8, 200})
            QTest::addRow("%s %s %d", c.language, c.iconv, cues) << QString::fromLatin1(c.language) << QByteArray(c.iconv)
                                                                 << cues << QString::fromLatin1(c.shown).split(u'|')
                                                                 << (c.few_may_refuse && cues == 3);
}

void TestLegacyEncodings::readRightAndNamed()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, set);
    QFETCH(int, cues);
    QFETCH(QStringList, shown);
    QFETCH(bool, may_refuse);
    const QStringList lines = dialogue(language.toLatin1().constData());
    QVERIFY(lines.size() >= 8);
    QString srt;
    for (int i = 0; i < cues; ++i)
        srt += QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%3,500\n%4\n\n")
                   .arg(i + 1)
                   .arg(i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(lines[i % lines.size()]);
    const QByteArray bytes = testsupport::iconvEncoded(set.constData(), srt.toUtf8());
    QVERIFY2(!bytes.isEmpty(), "iconv could not write the text in its set");
    const QString path = testsupport::writeFixture(m_dir.path(), QStringLiteral("%1-%2-%3.srt").arg(language, QString::fromLatin1(set)).arg(cues), bytes);
    const LoadOptions editors[] = {subtitleload::subtitle_table(), subtitleload::video_workbench(),
                                   subtitleload::dubbing_editor(), subtitleload::transcription_view()};
    for (const LoadOptions &options : editors) {
        const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, options);
        if (may_refuse && loaded.message == subtitlefiles::unknown_encoding)
            continue;
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.rows.size(), cues);
        for (int i = 0; i < cues; ++i)
            QCOMPARE(loaded.rows[i].text.normalized(QString::NormalizationForm_C), lines[i % lines.size()]);
        QVERIFY2(shown.contains(loaded.notes.encoding), qPrintable(loaded.notes.encoding));
        QCOMPARE(loaded.notes.replaced, 0);
        QCOMPARE(loaded.loaded_notice(),
                 QStringLiteral("共加载 %1 条字幕，按 %2 编码读取").arg(cues).arg(loaded.notes.encoding));
    }
}

// Files as users bring them, a few words to a film: each reads as its text in its set, or, where
// `may_refuse`, is refused with the encoding's message; none reads as another set's text or with
// characters replaced. The detector library may be missing: the common sets are tried without it.
void TestLegacyEncodings::shortFilesAndFilms_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("may_refuse");
    QTest::addColumn<bool>("detector");
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    for (const bool detector : {true, false}) {
        const char *with = detector ? "" : ", no detector";
        // Two-byte pairs that are UTF-8 sequences too (谢 is D0 BB), and a few characters that
        // single-byte sets read as letters.
        QTest::addRow("one gbk cue 你好。%s", with) << QStringList{u("你好。")} << QByteArray("GBK") << "GBK" << false << detector;
        QTest::addRow("one gbk cue 谢谢。%s", with) << QStringList{u("谢谢。")} << QByteArray("GBK") << "GBK" << false << detector;
        QTest::addRow("two gbk cues%s", with) << QStringList{u("你好。"), u("谢谢。")} << QByteArray("GBK") << "GBK" << false << detector;
        QTest::addRow("three gbk cues%s", with)
            << QStringList{u("你好。"), u("谢谢你。"), u("再见。")} << QByteArray("GBK") << "GBK" << false << detector;
        // Three letters are as good Greek as Russian: read right or refused.
        QTest::addRow("one windows-1251 cue Нет.%s", with) << QStringList{u("Нет.")} << QByteArray("CP1251") << "Windows-1251" << true << detector;
        QTest::addRow("windows-1251, 729 bytes%s", with) << film_of("ru", 9) << QByteArray("CP1251") << "Windows-1251" << false << detector;
        QTest::addRow("windows-1250, two cues%s", with)
            << QStringList{u("The quick brown fox jumps over the lazy dog"), u("Příliš žluťoučký kůň úpěl ďábelské ódy")}
            << QByteArray("CP1250") << "Windows-1250" << false << detector;
        QTest::addRow("windows-1250 polish%s", with) << film_of("pl", 4) << QByteArray("CP1250") << "Windows-1250" << false << detector;
        QTest::addRow("windows-1252, one cue%s", with)
            << QStringList{u("Un dieu évoluant\nparmi les mortels.")} << QByteArray("CP1252") << "Windows-1252" << false << detector;
        QTest::addRow("windows-874%s", with) << film_of("th", 4) << QByteArray("CP874") << "Windows-874" << false << detector;
        QTest::addRow("shift_jis film%s", with) << film_of("ja", 1200) << QByteArray("SHIFT_JIS") << "Shift_JIS" << false << detector;
        QTest::addRow("iso-2022-jp film%s", with) << film_of("ja", 1200) << QByteArray("ISO-2022-JP") << "ISO-2022-JP" << false << detector;
        QTest::addRow("gb2312 film%s", with) << film_of("zh-hans", 1200) << QByteArray("GB2312") << "GBK" << false << detector;
        QTest::addRow("big5 film%s", with) << film_of("zh-hant", 1200) << QByteArray("BIG5") << "Big5" << false << detector;
        QTest::addRow("persian film%s", with) << film_of("fa", 1200) << QByteArray("CP1256") << "Windows-1256" << false << detector;
    }
}

void TestLegacyEncodings::shortFilesAndFilms()
{
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, set);
    QFETCH(QString, shown);
    QFETCH(bool, may_refuse);
    QFETCH(bool, detector);
    std::optional<testsupport::DetectorMissing> absent;
    if (!detector)
        absent.emplace();
    QVERIFY(!texts.isEmpty());
    const QByteArray bytes = testsupport::iconvEncoded(set.constData(), srt_of(texts).toUtf8());
    QVERIFY(!bytes.isEmpty());
    const QString path = testsupport::writeFixture(m_dir.path(), QStringLiteral("brought.srt"), bytes);
    const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, subtitleload::subtitle_table());
    if (may_refuse && !loaded.ok()) {
        QCOMPARE(loaded.message, subtitlefiles::unknown_encoding);
        return;
    }
    QVERIFY2(loaded.ok(), qPrintable(loaded.message));
    QCOMPARE(loaded.rows.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(loaded.rows[i].text, texts[i]);
    QCOMPARE(loaded.notes.encoding, shown);
    QCOMPARE(loaded.notes.replaced, 0);
}

QTEST_GUILESS_MAIN(TestLegacyEncodings)
#include "tst_legacyencodings.moc"
