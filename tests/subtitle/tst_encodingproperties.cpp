// Sentences written by others (the translations of Qt's own catalogues) in each of the sets their
// language's files are written in, at one cue to a film's thousand, and as a few names in an
// English film: each file reads as its text or is refused; none reads as another set or with
// bytes replaced. With the detector library missing the same holds.
#include "formats/subtitleencoding.h"
#include "support/detectormissing.h"
#include "support/legacybytes.h"
#include "support/qmcatalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Language {
    const char *catalogue;  // qtbase_<catalogue>.qm
    const char *sets;       // iconv's names of its sets, "|" between them
};
const Language languages[] = {
    {"zh_CN", "GBK|GB18030"}, {"zh_TW", "BIG5"},    {"ja", "SHIFT_JIS|EUC-JP|ISO-2022-JP"},
    {"ko", "EUC-KR"},         {"ru", "CP1251|KOI8-R|ISO-8859-5"}, {"uk", "CP1251|KOI8-U"},
    {"bg", "CP1251"},         {"he", "CP1255|ISO-8859-8"},        {"ar", "CP1256"},
    {"fa", "CP1256"},         {"tr", "CP1254|ISO-8859-9"},        {"pl", "CP1250|ISO-8859-2"},
    {"cs", "CP1250|ISO-8859-2"}, {"hu", "CP1250|ISO-8859-2"},     {"fr", "CP1252|ISO-8859-15"},
    {"de", "CP1252|ISO-8859-1"},
};

const char *const translations = "/usr/share/qt6/translations/qtbase_%1.qm";

bool is_ascii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The catalogue's sentences as dialogue: no accelerator, placeholder or markup, each with letters
// beyond ASCII, each once.
QStringList sentences(const char *catalogue)
{
    static const QRegularExpression accelerator(QStringLiteral("\\(&\\w\\)|&(?=\\w)"));
    static const QRegularExpression placeholder(QStringLiteral("%L?\\d|%n"));
    QStringList out;
    for (QString text : testsupport::qmTranslations(QString::fromLatin1(translations).arg(QLatin1String(catalogue)))) {
        text.remove(accelerator).remove(placeholder);
        // Persian files in Windows-1256 write the Arabic yeh and kaf, which the set holds.
        if (qstrcmp(catalogue, "fa") == 0)
            text.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
        text = text.simplified();
        if (text.size() < 6 || text.contains(u'<') || text.contains(u'&') || is_ascii(text) || out.contains(text))
            continue;
        out.append(text);
    }
    return out;
}

// The sentences the set can write, as UTF-8.
QList<QByteArray> writable(const QStringList &lines, const QByteArray &set)
{
    QList<QByteArray> out;
    for (const QString &l : lines)
        if (!testsupport::iconvEncoded(set.constData(), l.toUtf8()).isEmpty())
            out.append(l.toUtf8());
    return out;
}

QByteArray srt_of(const QList<QByteArray> &texts)
{
    QByteArray srt;
    for (qsizetype i = 0; i < texts.size(); ++i)
        srt += QByteArray::number(i + 1) + "\n" + QStringLiteral("00:%1:%2,000 --> 00:%1:%2,900\n")
                                                       .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                                                       .arg(i % 60, 2, 10, QChar(u'0'))
                                                       .toLatin1()
               + texts[i] + "\n\n";
    return srt;
}

// An English film with a few names of the language in it.
QByteArray english_film_with(const QList<QByteArray> &names)
{
    static const char *const lines[] = {"Where were you last night?", "I told you, I was at the office.",
                                        "Nobody saw you there.", "Then ask the guard, he let me in.",
                                        "We already did. He says he never met you.", "Listen to me."};
    QList<QByteArray> texts;
    for (int i = 0; i < 120; ++i)
        texts.append(lines[i % 6]);
    for (qsizetype k = 0; k < names.size(); ++k)
        texts[20 + 40 * k] = "Ask " + names[k] + " about it.";
    return srt_of(texts);
}

// A word of a sentence with letters beyond ASCII: a name as it stands in an English line.
QByteArray name_in(const QByteArray &sentence)
{
    const QString text = QString::fromUtf8(sentence);
    for (const QString &w : text.split(u' ', Qt::SkipEmptyParts))
        if (!is_ascii(w) && w.front().isLetter())
            return w.left(4).toUtf8();
    return {};
}

}  // namespace

class TestEncodingProperties : public QObject {
    Q_OBJECT
private slots:
    void readAsWrittenOrRefused_data();
    void readAsWrittenOrRefused();
};

void TestEncodingProperties::readAsWrittenOrRefused_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QList<QByteArray>>("texts");  // the files' cue texts, one file each
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("per_file");     // cues of each file
    QTest::addColumn<bool>("must_read");  // a film is evidence enough
    for (const Language &l : languages) {
        const QStringList all = sentences(l.catalogue);
        QVERIFY2(all.size() >= 30, l.catalogue);
        for (const QString &set : QString::fromLatin1(l.sets).split(u'|')) {
            const QByteArray iconv = set.toLatin1();
            const QList<QByteArray> lines = writable(all, iconv);
            QVERIFY2(lines.size() >= 20, qPrintable(set));
            for (const bool detector : {true, false}) {
                const char *with = detector ? "detector" : "no detector";
                for (const int cues : {1, 2, 3, 10, 1000}) {
                    // Short files from several places of the catalogue, a film from the start.
                    QList<QByteArray> texts;
                    for (int start = 0; start < (cues <= 3 ? 12 : 1); ++start)
                        for (int i = 0; i < cues; ++i)
                            texts.append(lines[(start * 3 + i) % lines.size()]);
                    QTest::addRow("%s %s %d cues, %s", l.catalogue, iconv.constData(), cues, with)
                        << iconv << texts << false << detector << cues << (cues >= 1000);
                }
                QList<QByteArray> names;
                for (qsizetype i = 0; i < lines.size() && names.size() < 3; i += 5)
                    if (const QByteArray n = name_in(lines[i]); !n.isEmpty())
                        names.append(n);
                QTest::addRow("%s %s names in English, %s", l.catalogue, iconv.constData(), with)
                    << iconv << names << true << detector << 0 << false;
            }
        }
    }
}

void TestEncodingProperties::readAsWrittenOrRefused()
{
    QFETCH(QByteArray, set);
    QFETCH(QList<QByteArray>, texts);
    QFETCH(bool, mixed);
    QFETCH(bool, detector);
    QFETCH(int, per_file);
    QFETCH(bool, must_read);
    std::optional<testsupport::DetectorMissing> absent;
    if (!detector)
        absent.emplace();
    // One file of the cues at a time; a film holds them all.
    QList<QByteArray> files;
    if (mixed) {
        files.append(english_film_with(texts));
    } else {
        for (qsizetype at = 0; at < texts.size(); at += per_file)
            files.append(srt_of(texts.mid(at, per_file)));
    }
    int refused = 0;
    for (const QByteArray &utf8 : files) {
        const QByteArray bytes = testsupport::iconvEncoded(set.constData(), utf8);
        QVERIFY(!bytes.isEmpty());
        const subtitleencoding::DecodeResult r = subtitleencoding::decode_subtitle_text(bytes);
        if (r.status == subtitleencoding::DecodeResult::Status::UnknownEncoding) {
            ++refused;
            continue;
        }
        QCOMPARE(int(r.status), int(subtitleencoding::DecodeResult::Status::Ok));
        QCOMPARE(r.replaced, 0);
        QVERIFY2(!r.encoding.isEmpty() || is_ascii(QString::fromUtf8(utf8)), "read as UTF-8");
        const QStringList read = r.text.normalized(QString::NormalizationForm_C).split(u'\n');
        const QStringList written = QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C).split(u'\n');
        for (qsizetype i = 0; i < written.size(); ++i)
            if (read.value(i) != written[i])
                QFAIL(qPrintable(QStringLiteral("read in %1, line %2 \"%3\" as \"%4\"").arg(r.encoding).arg(i + 1).arg(written[i], read.value(i))));
        QCOMPARE(read.size(), written.size());
    }
    if (must_read)
        QCOMPARE(refused, 0);
    if (refused > 0)
        qInfo("%d of %lld files refused", refused, qsizetype(files.size()));
}

QTEST_GUILESS_MAIN(TestEncodingProperties)
#include "tst_encodingproperties.moc"
