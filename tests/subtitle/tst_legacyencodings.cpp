// Subtitle files in the legacy encodings users bring them in: each language's dialogue re-encoded
// with iconv into the sets its files are written in, three cues, eight and film-sized, read by
// every editor. The text must be right and the notice must name the set; where two sets give the
// same bytes, either name is right.
#include "component/steps/subtitleloadoptions.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <iconv.h>

using subtitlefiles::LoadOptions;

Q_DECLARE_METATYPE(LoadOptions)

namespace {

struct Case {
    const char *language;  // data/encodings/<language>.txt, one cue a line
    const char *iconv;     // the set the file is written in
    const char *shown;     // the names the notice may give, "|" between them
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
    {"hu", "CP1250", "Windows-1250|ISO-8859-2"},
    {"fr", "CP1252", "Windows-1252"},
    {"de", "CP1252", "Windows-1252"},
    {"es", "CP1252", "Windows-1252"},
    {"en", "CP1252", "Windows-1252"},
};

QByteArray iconvEncoded(const char *set, const QByteArray &utf8)
{
    iconv_t cd = iconv_open(set, "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    size_t in_left = size_t(utf8.size());
    char *to = out.data();
    size_t out_left = size_t(out.size());
    const size_t done = iconv(cd, &in, &in_left, &to, &out_left);
    iconv_close(cd);
    if (done == size_t(-1) || in_left != 0)
        return {};
    out.truncate(out.size() - qsizetype(out_left));
    return out;
}

QStringList dialogue(const char *language)
{
    QFile f(QStringLiteral(VESK_TEST_SOURCE_DIR "/subtitle/data/encodings/%1.txt").arg(QLatin1String(language)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed().split(u'\n');
}

}  // namespace

class TestLegacyEncodings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readRightAndNamed_data();
    void readRightAndNamed();

private:
    QTemporaryDir m_dir;
};

void TestLegacyEncodings::readRightAndNamed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<int>("cues");
    QTest::addColumn<QStringList>("shown");
    for (const Case &c : cases)
        for (int cues : {3, 8, 200})
            QTest::addRow("%s %s %d", c.language, c.iconv, cues)
                << QString::fromLatin1(c.language) << QByteArray(c.iconv) << cues << QString::fromLatin1(c.shown).split(u'|');
}

void TestLegacyEncodings::readRightAndNamed()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, set);
    QFETCH(int, cues);
    QFETCH(QStringList, shown);
    const QStringList lines = dialogue(language.toLatin1().constData());
    QVERIFY(lines.size() >= 8);
    QString srt;
    for (int i = 0; i < cues; ++i)
        srt += QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%3,500\n%4\n\n")
                   .arg(i + 1)
                   .arg(i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(lines[i % lines.size()]);
    const QByteArray bytes = iconvEncoded(set.constData(), srt.toUtf8());
    QVERIFY2(!bytes.isEmpty(), "iconv could not write the text in its set");
    const QString path = testsupport::writeFixture(m_dir.path(), QStringLiteral("%1-%2-%3.srt").arg(language, QString::fromLatin1(set)).arg(cues), bytes);
    const LoadOptions editors[] = {subtitleload::subtitle_table(), subtitleload::video_workbench(),
                                   subtitleload::dubbing_editor(), subtitleload::transcription_view()};
    for (const LoadOptions &options : editors) {
        const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, options);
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

QTEST_GUILESS_MAIN(TestLegacyEncodings)
#include "tst_legacyencodings.moc"
