// Every shared file from other projects' parser suites, read as the editors read it, against the
// reading a user expects (judged from mature readers' readings).
#include "formats/srtfile.h"
#include "formats/subtitlefiles.h"
#include "support/subtitlecorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using testsupport::CorpusCue;

namespace {

QList<CorpusCue> expectedCues(const QJsonArray &cues)
{
    QList<CorpusCue> out;
    for (const QJsonValue &v : cues) {
        const QJsonArray c = v.toArray();
        out.append({qint64(c[0].toDouble()), qint64(c[1].toDouble()), testsupport::corpusText(c[2].toString())});
    }
    return out;
}

// Files the program reads otherwise on purpose, and why.
const QHash<QString, QString> kRefusedOnPurpose{
    {QStringLiteral("nwv_malformed.vtt"),
     QStringLiteral("its one cue holds no text: a file whose cues are all empty is no subtitle file, and is "
                    "refused with that reason rather than opened as an empty table")},
};

}  // namespace

class TestSubtitleCorpus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsExpected_data();
    void readsAsExpected();
};

void TestSubtitleCorpus::initTestCase() { VESK_SKIP_WITHOUT_SUBTITLE_CORPUS(); }

void TestSubtitleCorpus::readsAsExpected_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("expected");
    const QString dir = testsupport::subtitleCorpusDir();
    QFile f(dir + QStringLiteral("/expected.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    QVERIFY(all.size() > 100);
    for (auto it = all.begin(); it != all.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << dir + QStringLiteral("/corpus/") + it.key() << it.value().toObject();
}

void TestSubtitleCorpus::readsAsExpected()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, expected);
    const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, {subtitlefiles::CueText::Whole});
    const QString name = QFileInfo(path).fileName();
    if (expected.value(QStringLiteral("refuse")).toBool() || expected.value(QStringLiteral("cues")).toArray().isEmpty()
        || kRefusedOnPurpose.contains(name)) {
        // No cue to take: refused with its reason (a failed read, or the line that should have
        // been a time line).
        QVERIFY(!loaded.ok());
        QVERIFY(loaded.rows.isEmpty());
        QVERIFY(!loaded.message.isEmpty());
        return;
    }
    QVERIFY2(loaded.ok(), qPrintable(loaded.message));
    QList<CorpusCue> read;
    const srtfile::ReadResult cues = srtfile::read_cues(path);
    for (const SrtCue &c : cues.cues)
        read.append({c.start, c.end, testsupport::corpusText(c.content)});
    QCOMPARE(testsupport::describedCues(read), testsupport::describedCues(expectedCues(expected.value(QStringLiteral("cues")).toArray())));
    QCOMPARE(loaded.rows.size(), read.size());
}

QTEST_GUILESS_MAIN(TestSubtitleCorpus)
#include "tst_subtitlecorpus.moc"
