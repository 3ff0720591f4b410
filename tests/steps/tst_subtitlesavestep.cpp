#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/jsonmanager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The one save path of the editors: the bytes each editor's files hold, coalesced writes off the
// calling thread, the outcome of every write, and the flush of a closing page.
namespace {

using subtitlefiles::ExportResult;

QList<srt_row> rows(int count, const QString &prefix = QStringLiteral("line"))
{
    QList<srt_row> out;
    for (int i = 0; i < count; ++i) {
        srt_row r;
        r.row = i;
        r.start = QStringLiteral("00:00:%1,000").arg(i + 1, 2, 10, QLatin1Char('0'));
        r.end = QStringLiteral("00:00:%1,900").arg(i + 1, 2, 10, QLatin1Char('0'));
        r.text = prefix + QString::number(i);
        r.translation = QStringLiteral("译文\n第二行");
        out << r;
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ojson::Value listOf(const QList<srt_row> &rows)
{
    ojson::Value list = ojson::Value::array();
    for (const srt_row &r : rows)
        list.append(r.toJson());
    return list;
}

}  // namespace

class TestSubtitleSaveStep : public QObject {
    Q_OBJECT

private slots:
    void bytesAsTheEditorsWriters_data()
    {
        QTest::addColumn<bool>("finalBreak");
        QTest::addColumn<bool>("withList");
        QTest::newRow("transcription") << true << false;
        // A cell's own lines stay lines: the row list beside the file keeps which are which.
        QTest::newRow("bilingual working file with its list") << true << true;
        QTest::newRow("workbench with its list") << false << true;
    }
    void bytesAsTheEditorsWriters()
    {
        QFETCH(bool, finalBreak);
        QFETCH(bool, withList);
        QTemporaryDir tmp;
        SubtitleSave save;
        save.rows = rows(3);
        save.path = tmp.filePath(QStringLiteral("a.srt"));
        save.layout = QStringLiteral("译文在上");
        save.final_line_break = finalBreak;
        if (withList)
            save.list_path = tmp.filePath(QStringLiteral("sub/srt_dub_data.json"));
        const ExportResult result = subtitlesave::write(save);
        QCOMPARE(result.status, ExportResult::Status::Written);
        QCOMPARE(result.message, subtitlefiles::saved_to(save.path));

        const QList<srt_row> expected = save.rows;
        const QString reference = tmp.filePath(QStringLiteral("reference.srt"));
        QVERIFY(subtitlefiles::export_subtitle_file(expected, reference, QStringLiteral("srt"), save.layout, finalBreak).ok());
        QCOMPARE(readAll(save.path), readAll(reference));
        QVERIFY(readAll(save.path).contains("译文\r\n第二行"));
        if (withList)
            QCOMPARE(readAll(save.list_path), JsonManager::layout(listOf(save.rows)));
    }

    void outcomesWithoutAWrite_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<bool>("writeEmpty");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no target") << false << false << int(ExportResult::Status::NoTarget) << QByteArray("kept");
        QTest::newRow("no rows") << true << false << int(ExportResult::Status::NoRows) << QByteArray("kept");
        QTest::newRow("no rows, emptied") << true << true << int(ExportResult::Status::Written) << QByteArray();
    }
    void outcomesWithoutAWrite()
    {
        QFETCH(bool, path);
        QFETCH(bool, writeEmpty);
        QFETCH(int, status);
        QFETCH(QByteArray, file);
        QTemporaryDir tmp;
        const QString target = tmp.filePath(QStringLiteral("a.srt"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("kept") == 4);
        f.close();
        SubtitleSave save;
        save.path = path ? target : QString();
        save.write_empty = writeEmpty;
        QCOMPARE(int(subtitlesave::write(save).status), status);
        QCOMPARE(readAll(target), file);
    }

    void failedWritesAreReported_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::newRow("subtitle file") << false;
        QTest::newRow("row list") << true;
    }
    void failedWritesAreReported()
    {
        QFETCH(bool, listFails);
        QTemporaryDir tmp;
        SubtitleSave save;
        save.rows = rows(2);
        save.path = tmp.filePath(QStringLiteral("a.srt"));
        save.list_path = tmp.filePath(QStringLiteral("srt_dub_data.json"));
        QVERIFY(QDir().mkpath(listFails ? save.list_path : save.path));
        SubtitleSaveStep step([&] { return save; }, nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();
        QTRY_COMPARE(saved.size(), 1);
        const auto result = saved.first().first().value<ExportResult>();
        QCOMPARE(result.status, ExportResult::Status::WriteFailed);
        QCOMPARE(result.title, subtitlefiles::export_failed_title);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(!step.running());
    }

    // The writer lets the rows go before it reports: the page's next edit must not copy every row.
    void writtenRowsAreLetGo()
    {
        QTemporaryDir tmp;
        QList<srt_row> list = rows(3);
        SubtitleSaveStep step(
            [&] {
                SubtitleSave save;
                save.rows = list;
                save.path = tmp.filePath(QStringLiteral("a.srt"));
                return save;
            },
            nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().value<ExportResult>().status, ExportResult::Status::Written);
        QVERIFY(list.isDetached());
    }

    // Changes that come in while a write is due are written together, with the rows as they are
    // when the write begins.
    void changesAreCoalesced()
    {
        QTemporaryDir tmp;
        int version = 0;
        int snapshots = 0;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        SubtitleSaveStep step(
            [&] {
                ++snapshots;
                SubtitleSave save;
                save.path = path;
                save.rows = rows(2, QStringLiteral("v%1-").arg(version));
                return save;
            },
            nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();  // the first change is written at once
        QCOMPARE(step.writes(), 1);
        for (version = 1; version <= 50; ++version)
            step.request();
        version = 50;
        QCOMPARE(step.writes(), 1);
        QVERIFY(step.pending());
        QTRY_VERIFY_WITH_TIMEOUT(!step.pending() && !step.running(), 5000);
        QCOMPARE(step.writes(), 2);
        QCOMPARE(snapshots, 2);
        QCOMPARE(saved.size(), 2);
        QVERIFY(readAll(path).contains("v50-1"));
    }

    // A closing page: what is pending is written before the call returns, without a signal.
    void flushWritesWhatIsPending()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QString prefix = QStringLiteral("first");
        auto step = std::make_unique<SubtitleSaveStep>(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.rows = rows(1, prefix);
                return save;
            },
            nullptr);
        step->request();
        prefix = QStringLiteral("last");
        step->request();
        QVERIFY(step->pending());
        QCOMPARE(step->flush().status, ExportResult::Status::Written);
        QVERIFY(!step->pending());
        QVERIFY(readAll(path).contains("last0"));
        QCOMPARE(step->flush().status, ExportResult::Status::NoTarget);  // nothing left
        step.reset();
        QVERIFY(readAll(path).contains("last0"));  // the first write, ended before, did not land after
    }

    // A write the caller needs at once lands after the write under way.
    void writeNowComesAfterTheRunningWrite()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        SubtitleSaveStep step(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.rows = rows(20000, QStringLiteral("old"));
                return save;
            },
            nullptr);
        step.request();
        SubtitleSave now;
        now.path = path;
        now.rows = rows(1, QStringLiteral("new"));
        QVERIFY(step.write_now(now).ok());
        QTRY_VERIFY(!step.running());
        QVERIFY(readAll(path).contains("new0"));
        QVERIFY(!readAll(path).contains("old0"));
    }
};

QTEST_MAIN(TestSubtitleSaveStep)
#include "tst_subtitlesavestep.moc"
