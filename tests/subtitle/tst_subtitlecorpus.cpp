// Every shared file from other projects' parser suites, read as the editors read it, against the
// reading a user expects (judged from mature readers' readings).
#include "support/subtitlecorpus.h"
#include "utils/subtitle/srtfile.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QDir>
#include <QFile>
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

}  // namespace

class TestSubtitleCorpus : public QObject {
    Q_OBJECT
private slots:
    void readsAsExpected_data();
    void readsAsExpected();
};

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
    if (expected.value(QStringLiteral("refuse")).toBool()) {
        // Refused with a reason, whichever way: a failed read or no cue with its cause.
        QVERIFY(loaded.rows.isEmpty());
        QVERIFY(!loaded.ok() ? !loaded.message.isEmpty() : !loaded.no_cue_message().isEmpty());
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
