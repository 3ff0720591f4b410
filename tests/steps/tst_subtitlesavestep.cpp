#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavecopy.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/subtitlesavethread.h"
#include "support/fulldisk.h"
#include "support/heldwrites.h"
#include "support/savewait.h"
#include "utils/jsonmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

// The one save path of the editors: the bytes each editor's files hold, coalesced writes off the
// calling thread, the outcome of every write, and the flush of a closing page.
namespace {

using subtitlefiles::ExportResult;

QList<srtrow::srt_row> rows(int count, const QString &prefix = QStringLiteral("line"))
{
    QList<srtrow::srt_row> out;
    for (int i = 0; i < count; ++i) {
        srtrow::srt_row r;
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

// A page that saves `list` to `path`, both read at each snapshot.
SubtitleSaveStep::Snapshot pageOf(const QString &path, const QList<srtrow::srt_row> &list)
{
    return [&path, &list] {
        SubtitleSave save;
        save.path = path;
        save.rows = list;
        return save;
    };
}

// Holds each writer's thread before it copies its rows, as a thread the system is slow to run; it
// gives up after a while, so that a step that waits for the writer fails instead of hanging.
class SlowStarts final : public SubtitleWriteHooks {
public:
    void begun() override
    {
        m_held.fetchAndAddRelease(1);
        m_go.tryAcquire(1, 20000);
        m_held.fetchAndAddRelease(-1);
    }
    void starting(const SubtitleSave &save) override
    {
        const QMutexLocker lock(&m_mutex);
        m_first_texts << save.rows.value(0).text;
    }
    int held() const { return m_held.loadAcquire(); }
    void letGo() { m_go.release(); }
    QStringList firstTexts() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_first_texts;
    }

private:
    QAtomicInt m_held;
    QSemaphore m_go;
    mutable QMutex m_mutex;
    QStringList m_first_texts;
};

ojson::Value listOf(const QList<srtrow::srt_row> &rows)
{
    ojson::Value list = ojson::Value::array();
    for (const srtrow::srt_row &r : rows)
        list.append(r.toJson());
    return list;
}

// A change a page makes to its rows.
using RowChange = std::function<void(QList<srtrow::srt_row> &)>;

}  // namespace

Q_DECLARE_METATYPE(RowChange)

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

        const QList<srtrow::srt_row> expected = save.rows;
        const QString reference = tmp.filePath(QStringLiteral("reference.srt"));
        QVERIFY(subtitlefiles::export_subtitle_file(expected, reference, QStringLiteral("srt"), save.layout, finalBreak).ok());
        QCOMPARE(readAll(save.path), readAll(reference));
        QVERIFY(readAll(save.path).contains("译文\r\n第二行"));
        if (withList)
            QCOMPARE(readAll(save.list_path), JsonManager::layout(listOf(save.rows)));
    }

    // The row list is laid out row by row: it must be byte for byte the store's layout of the
    // same list, and read back as the same rows, for every kind of row the editors keep.
    void rowListAsTheStoreLaysItOut_data()
    {
        QTest::addColumn<QList<srtrow::srt_row>>("list");
        QTest::newRow("subtitle rows") << rows(3);
        srtrow::srt_row dubbed = rows(1).first();
        dubbed.has_dub_keys = true;
        dubbed.voices = ojson::Value::object({{QStringLiteral("name"), QStringLiteral("晓晓")},
                                              {QStringLiteral("rate"), 1.5},
                                              {QStringLiteral("tags"), ojson::Value::array({1, QStringLiteral("a\nb")})},
                                              {QStringLiteral("empty"), ojson::Value::object()}});
        dubbed.state = true;
        dubbed.successpath = QStringLiteral("/draft/wav/1.wav");
        srtrow::srt_row split = dubbed;
        split.row = 1;
        split.voices = ojson::Value::object();
        split.state = false;
        split.successpath = std::nullopt;
        split.dub_error = QStringLiteral("合成失败");
        QTest::newRow("dubbing rows") << QList<srtrow::srt_row>{dubbed, split};
        srtrow::srt_row text_only;
        text_only.row = 7;
        text_only.text = QStringLiteral("\"quoted\" back\\slash\ttab\x01 ctl 😀 \nline");
        text_only.start.reset();
        text_only.end.reset();
        QTest::newRow("text dubbing row, odd characters") << QList<srtrow::srt_row>{text_only};
        QTest::newRow("emptied") << QList<srtrow::srt_row>{};
    }
    void rowListAsTheStoreLaysItOut()
    {
        QFETCH(QList<srtrow::srt_row>, list);
        QTemporaryDir tmp;
        SubtitleSave save;
        save.rows = list;
        save.write_empty = true;
        save.list_path = tmp.filePath(QStringLiteral("srt_dub_data.json"));
        QCOMPARE(subtitlesave::write(save).status, ExportResult::Status::Written);
        QCOMPARE(readAll(save.list_path), JsonManager::layout(listOf(list)));
        const std::optional<ojson::Value> read = JsonManager(save.list_path).get_json(ojson::Value());
        QVERIFY(read && read->isArray());
        QCOMPARE(read->size(), int(list.size()));
        for (int i = 0; i < read->size(); ++i)
            QCOMPARE(srtrow::srt_row::fromJson(read->at(i)).toJson(), list[i].toJson());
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
        // A draft's own file is saved, not exported.
        QCOMPARE(result.title, subtitlefiles::save_failed_title);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(!step.running());
    }

    // The writer lets the rows go before it reports: the page's next edit must not copy every row.
    void writtenRowsAreLetGo()
    {
        QTemporaryDir tmp;
        QList<srtrow::srt_row> list = rows(3);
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

    // Neither a write under way nor changes waiting for their write hold the page's list once it
    // lets them go: its next change copies no row, and each write still carries the rows of its
    // moment. The writer makes its copy on its own thread before it writes, a waiting change on
    // the thread pool.
    void writesShareNoRowsWithThePage()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QList<srtrow::srt_row> list = rows(20000, QStringLiteral("v0-"));
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();
        QVERIFY(step.running());
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 1, 10000);
        QVERIFY(list.isDetached());  // the writer has its own copy
        held.letGo(16);
        list[0].text = QStringLiteral("v1-0");
        step.request();
        QVERIFY(step.pending());
        list[0].text = QStringLiteral("v2-0");  // the one copy of the interval
        for (int v = 3; v <= 5; ++v) {
            step.request();
            step.let_go_of_rows();
            QVERIFY(list.isDetached());
            list[0].text = QStringLiteral("v%1-0").arg(v);
        }
        step.request();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 5000);
        QVERIFY(readAll(path).contains("v0-0"));  // the first write kept its rows
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 5000);
        QCOMPARE(step.writes(), 2);
        QVERIFY(readAll(path).contains("v5-0"));
        QVERIFY(!readAll(path).contains("v0-0"));
    }

    void copiesAreLaidOverTheLastRows_data()
    {
        using Change = RowChange;
        QTest::addColumn<int>("count");
        QTest::addColumn<Change>("change");
        QTest::newRow("a text") << 10 << Change([](QList<srtrow::srt_row> &r) { r[3].text = QStringLiteral("新的"); });
        QTest::newRow("the same text, another string") << 10 << Change([](QList<srtrow::srt_row> &r) { r[3].text = QString(r[3].text.data(), r[3].text.size()); });
        QTest::newRow("times gone") << 10 << Change([](QList<srtrow::srt_row> &r) { r[0].start.reset(); r[0].end.reset(); });
        QTest::newRow("a translation gone") << 10 << Change([](QList<srtrow::srt_row> &r) { r[5].translation.reset(); });
        QTest::newRow("dubbing keys") << 10 << Change([](QList<srtrow::srt_row> &r) {
            r[2].has_dub_keys = true;
            r[2].voices = ojson::Value::object({{QStringLiteral("voice"), QStringLiteral("a")}});
            r[2].state = true;
            r[2].successpath.reset();
            r[2].dub_error = QStringLiteral("失败");
        });
        QTest::newRow("rows renumbered") << 10 << Change([](QList<srtrow::srt_row> &r) { r[1].row = 9; });
        QTest::newRow("a row inserted") << 10 << Change([](QList<srtrow::srt_row> &r) { r.insert(1, rows(1, QStringLiteral("new")).first()); });
        QTest::newRow("rows removed") << 10 << Change([](QList<srtrow::srt_row> &r) { r.remove(0, 4); });
        QTest::newRow("rows added") << 10 << Change([](QList<srtrow::srt_row> &r) { r.append(rows(20000, QStringLiteral("more"))); });
        QTest::newRow("all gone") << 10 << Change([](QList<srtrow::srt_row> &r) { r.clear(); });
        // A long list is laid in pieces, by several threads.
        constexpr int kLong = 3 * 8192 + 5;
        QTest::newRow("a long list, at its pieces' edges") << kLong << Change([](QList<srtrow::srt_row> &r) {
            for (const qsizetype i : {qsizetype(0), qsizetype(8191), qsizetype(8192), qsizetype(16384), r.size() - 1})
                r[i].text = QStringLiteral("改") + QString::number(i);
        });
        QTest::newRow("a long list cut short") << kLong << Change([](QList<srtrow::srt_row> &r) { r.remove(9000, 15000); });
        QTest::newRow("a long list grown") << kLong << Change([](QList<srtrow::srt_row> &r) { r.append(rows(9000, QStringLiteral("more"))); });
    }

    // The writer's copy is laid over the last write's rows: whatever changed since, it holds the
    // page's rows, in a list of its own.
    void copiesAreLaidOverTheLastRows()
    {
        QFETCH(int, count);
        QFETCH(RowChange, change);
        QList<srtrow::srt_row> page = rows(count);
        QList<srtrow::srt_row> copy = page;
        copy.detach();
        change(page);
        const std::shared_ptr<subtitlesavecopy::RowCopy> laying =
            subtitlesavecopy::RowCopy::start(page, std::exchange(copy, QList<srtrow::srt_row>()));
        laying->finish();
        QVERIFY(laying->copies(page) || page.isEmpty());
        laying->let_go_of_source();
        QVERIFY(!laying->copies(page));
        copy = laying->take();
        QVERIFY(!copy.isSharedWith(page) || page.isEmpty());
        QCOMPARE(copy.size(), page.size());
        for (qsizetype i = 0; i < page.size(); ++i)
            QVERIFY2(copy[i].toJson() == page[i].toJson(), qPrintable(QString::number(i)));
    }

    void thePageChangesItsOwnList_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("a write under way") << true;
        QTest::newRow("a change waiting for the interval") << false;
    }

    // A page lets the save go of its list before it changes it: neither the write under way nor a
    // change waiting for its write shares the list then, so the change copies no row, and each
    // write still carries the rows of its moment: a change for files the page has left its rows of
    // then, the change for the files it shows its rows when the write is due.
    void thePageChangesItsOwnList()
    {
        QFETCH(bool, writing);
        QTemporaryDir tmp;
        const QString up = tmp.filePath(QStringLiteral("up.srt"));
        QString path = up;
        QList<srtrow::srt_row> list = rows(40000, QStringLiteral("v0-"));
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        const testsupport::HeldSaves paced;
        step.request();  // written at once
        if (!writing) {
            held.letGo();
            QTRY_VERIFY(!step.running());
        }
        step.let_go_of_rows();
        QVERIFY(list.isDetached());
        list[0].text = QStringLiteral("v1-0");
        step.request();
        QVERIFY(step.pending());
        step.let_go_of_rows();
        QVERIFY(list.isDetached());
        const srtrow::srt_row *own = list.constData();
        // The page moves on to another file and changes its rows for it.
        path = tmp.filePath(QStringLiteral("asr.srt"));
        list[0].text = QStringLiteral("other0");
        step.request();
        step.let_go_of_rows();
        list[1].text = QStringLiteral("other1");
        QCOMPARE(list.constData(), own);  // no row was copied on this thread
        held.letGo(16);
        QVERIFY(step.flush(testsupport::kFlushWaitMs).ok());
        QVERIFY(readAll(up).contains("v1-0"));
        QVERIFY(!readAll(up).contains("other"));
        QVERIFY(readAll(path).contains("other0"));
        QVERIFY(readAll(path).contains("other1"));
    }

    // A page about to change its list does not wait for a writer that has yet to run, nor for pool
    // threads: it makes the writer's copy itself, and the write still carries the rows of its moment.
    void anEditDoesNotWaitForTheWritersStart()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QList<srtrow::srt_row> list = rows(40000, QStringLiteral("v0-"));
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        SlowStarts slow;
        const ScopedSeam<SubtitleWriteHooks> holding(slow);
        // Nor is a thread of the pool free to help.
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore poolGo;
        QAtomicInt busy;
        for (int i = 0; i < pool->maxThreadCount(); ++i) {
            pool->start([&] {
                busy.fetchAndAddRelease(1);
                poolGo.tryAcquire(1, 20000);
            });
        }
        const auto letAllGo = qScopeGuard([&] {
            slow.letGo();
            slow.letGo();
            poolGo.release(pool->maxThreadCount());
            pool->waitForDone();
        });
        QTRY_COMPARE(busy.loadAcquire(), pool->maxThreadCount());
        const testsupport::HeldSaves paced;
        step.request();  // written at once, by a thread held before its copy
        QTRY_COMPARE(slow.held(), 1);
        step.let_go_of_rows();
        QCOMPARE(slow.held(), 1);
        QVERIFY(list.isDetached());
        list[0].text = QStringLiteral("v1-0");
        step.request();
        slow.letGo();
        slow.letGo();
        QVERIFY(step.flush(testsupport::kFlushWaitMs).ok());
        QCOMPARE(slow.firstTexts(), QStringList({QStringLiteral("v0-0"), QStringLiteral("v1-0")}));
        QVERIFY(readAll(path).contains("v1-0"));
    }

    // Changes that come in while a write is due are written together, with the rows of the last.
    void changesAreCoalesced()
    {
        QTemporaryDir tmp;
        int version = 0;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        SubtitleSaveStep step(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.rows = rows(2, QStringLiteral("v%1-").arg(version));
                return save;
            },
            nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();  // the first change is written at once
        QCOMPARE(step.writes(), 1);
        for (int v = 1; v <= 50; ++v) {
            version = v;
            step.request();
        }
        QCOMPARE(step.writes(), 1);
        QVERIFY(step.pending());
        QTRY_VERIFY_WITH_TIMEOUT(!step.pending() && !step.running(), 5000);
        QCOMPARE(step.writes(), 2);
        QCOMPARE(saved.size(), 2);
        QVERIFY(readAll(path).contains("v50-1"));
    }

    // A change is written to the files it was made for, with its rows, whatever the page holds
    // when the write comes due; changes for other files are written in turn, in order.
    void aChangeKeepsItsFiles()
    {
        QTemporaryDir tmp;
        QString path = tmp.filePath(QStringLiteral("up.srt"));
        QString prefix = QStringLiteral("first");
        SubtitleSaveStep step(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.rows = rows(1, prefix);
                return save;
            },
            nullptr);
        step.request();  // written at once
        prefix = QStringLiteral("edited");
        step.request();  // waits for the interval
        QVERIFY(step.pending());
        // The page moves on to another file and empties its rows.
        path = tmp.filePath(QStringLiteral("asr.srt"));
        prefix = QStringLiteral("other");
        step.request();
        QTRY_VERIFY_WITH_TIMEOUT(!step.pending() && !step.running(), 5000);
        QCOMPARE(step.writes(), 3);
        QVERIFY(readAll(tmp.filePath(QStringLiteral("up.srt"))).contains("edited0"));
        QVERIFY(readAll(path).contains("other0"));
    }

    // Changes coalesced while a write is due, then the page moves on to another file (a clear, a
    // draft switch) without a word: the file it left gets the rows of its last change, not those
    // of the first change of the interval.
    void theLastChangeReachesTheFileLeft()
    {
        QTemporaryDir tmp;
        const QString up = tmp.filePath(QStringLiteral("up.srt"));
        QString path = up;
        QList<srtrow::srt_row> list = rows(3, QStringLiteral("v0-"));
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        const testsupport::HeldSaves paced;
        step.request();  // written at once
        QTRY_VERIFY(!step.running());
        for (int v = 1; v <= 3; ++v) {
            step.let_go_of_rows();
            list[0].text = QStringLiteral("v%1-0").arg(v);
            step.request();
        }
        QVERIFY(step.pending());
        step.let_go_of_rows();
        path = tmp.filePath(QStringLiteral("asr.srt"));
        list = rows(3, QStringLiteral("other"));
        QVERIFY(step.flush(testsupport::kFlushWaitMs).ok());
        QVERIFY(readAll(up).contains("v3-0"));
        QVERIFY(!readAll(up).contains("other"));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Lists the page hands over as it loads a long list: the first write and a change waiting
    // meanwhile lay their copies over them, in memory of their own, and write what the page held.
    void copiesAreLaidOverTheSparesGiven()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QList<srtrow::srt_row> list = rows(20000, QStringLiteral("v0-"));
        QList<QList<srtrow::srt_row>> spares;
        QSet<const srtrow::srt_row *> given;
        for (int i = 0; i < 2; ++i) {
            spares.append(QList<srtrow::srt_row>(list.cbegin(), list.cend()));
            given.insert(spares.last().constData());
        }
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        step.keep_spares(std::move(spares));
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        step.request();
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 1, 10000);
        step.let_go_of_rows();
        list[0].text = QStringLiteral("v1-0");
        step.request();  // waits for the write under way
        step.let_go_of_rows();
        list[0].text = QStringLiteral("v2-0");
        held.letGo(16);
        QVERIFY(step.flush(testsupport::kFlushWaitMs).ok());
        const QList<const srtrow::srt_row *> seen = held.rowsSeen();
        QCOMPARE(QSet<const srtrow::srt_row *>(seen.cbegin(), seen.cend()), given);
        QVERIFY(readAll(path).contains("v2-0"));
    }

    // A file about to be deleted: its queued change goes with it, the write under way ends first,
    // and a change for another file stays queued.
    void discardDropsTheFilesChanges()
    {
        QTemporaryDir tmp;
        const QString doomed = tmp.filePath(QStringLiteral("up.srt"));
        const QString kept = tmp.filePath(QStringLiteral("trans.srt"));
        SubtitleSaveWaits pace;
        pace.close_wait_ms = testsupport::kFlushWaitMs;  // the discard's bound is not what this checks
        const ScopedSubtitleSaveWaits paced(pace);
        SubtitleSave save;
        save.path = doomed;
        save.rows = rows(20000, QStringLiteral("big"));
        SubtitleSaveStep step([&] { return save; }, nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();  // a long write under way
        QVERIFY(step.running());
        save.rows = rows(1, QStringLiteral("late"));
        step.request();
        SubtitleSave other;
        other.path = kept;
        other.rows = rows(1, QStringLiteral("kept"));
        step.request(other);
        step.discard({doomed});
        QVERIFY(!step.running());
        QCOMPARE(saved.size(), 1);
        QVERIFY(QFile::remove(doomed));
        QTRY_VERIFY_WITH_TIMEOUT(!step.pending() && !step.running(), testsupport::kFlushWaitMs);
        QVERIFY(!QFileInfo::exists(doomed));
        QVERIFY(readAll(kept).contains("kept0"));
        QCOMPARE(step.writes(), 2);
    }

    // A clear of one file settles the change waiting for another: that one keeps the rows the
    // page held before it cleared them.
    void discardSettlesTheOtherFilesChange()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("trans.srt"));
        QList<srtrow::srt_row> list = rows(2, QStringLiteral("first"));
        // The change stays queued until the flush, however slowly the first write runs.
        SubtitleSaveWaits pace;
        pace.interval_ms = 60000;
        pace.close_wait_ms = testsupport::kFlushWaitMs;
        const ScopedSubtitleSaveWaits paced(pace);
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        step.request();
        list[1].text = QStringLiteral("second");
        step.request();
        QVERIFY(step.pending());
        step.discard({tmp.filePath(QStringLiteral("up.srt"))});
        list.clear();
        QVERIFY(step.pending());
        QVERIFY(step.flush(testsupport::kFlushWaitMs).ok());
        QCOMPARE(step.writes(), 2);
        QVERIFY(readAll(path).contains("first0"));
        QVERIFY(readAll(path).contains("second"));
    }

    // An empty list is never written over the files, and a change queued for them goes.
    void emptyListKeepsTheFiles()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QList<srtrow::srt_row> list = rows(2, QStringLiteral("first"));
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        QSignalSpy idle(&step, &SubtitleSaveStep::idle);
        step.request();
        list = rows(2, QStringLiteral("second"));
        step.request();
        list.clear();
        step.request();
        QCOMPARE(saved.last().first().value<ExportResult>().status, ExportResult::Status::NoRows);
        QVERIFY(!step.pending());
        QTRY_VERIFY_WITH_TIMEOUT(!idle.isEmpty(), 5000);
        QVERIFY(!step.running());
        QCOMPARE(step.writes(), 1);
        QVERIFY(readAll(path).contains("first1"));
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
        QCOMPARE(step->flush(testsupport::kFlushWaitMs).status, ExportResult::Status::Written);
        QVERIFY(!step->pending());
        QVERIFY(readAll(path).contains("last0"));
        QCOMPARE(step->flush().status, ExportResult::Status::NoTarget);  // nothing left
        step.reset();
        QVERIFY(readAll(path).contains("last0"));  // the first write, ended before, did not land after
    }

    void writesOfOneFileNeverOverlap_data()
    {
        QTest::addColumn<bool>("intervalOver");
        QTest::newRow("the interval is over when the change comes") << true;
        QTest::newRow("the interval ends while the write is under way") << false;
    }
    // Two writes of one file never overlap: the next waits until the one under way has ended,
    // also when the interval is over, and lands after it.
    void writesOfOneFileNeverOverlap()
    {
        QFETCH(bool, intervalOver);
        SubtitleSaveWaits pace;
        pace.interval_ms = intervalOver ? 0 : 10;
        const ScopedSubtitleSaveWaits paced(pace);
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        SubtitleSave save;
        save.path = path;
        save.rows = rows(2, QStringLiteral("old"));
        SubtitleSaveStep step([&] { return save; }, nullptr);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        QSignalSpy idle(&step, &SubtitleSaveStep::idle);
        step.request();
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 1, 10000);
        save.rows = rows(1, QStringLiteral("new"));
        step.request();
        if (!intervalOver) {
            // A timer that comes due after the queue's own: by then the queue's has fired.
            QTimer later;
            later.setSingleShot(true);
            QSignalSpy due(&later, &QTimer::timeout);
            later.start(pace.interval_ms + 40);
            QVERIFY(due.wait(10000));
        }
        QCOMPARE(step.writes(), 1);
        QVERIFY(step.pending());
        held.letGo();
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 2, 10000);
        QCOMPARE(saved.size(), 1);
        held.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(!idle.isEmpty(), 10000);
        QCOMPARE(held.events(), (QStringList{QStringLiteral("start old0"), QStringLiteral("end old0"),
                                             QStringLiteral("start new0"), QStringLiteral("end new0")}));
        QCOMPARE(step.writes(), 2);
        QCOMPARE(saved.size(), 2);
        QVERIFY(readAll(path).contains("new0"));
        QVERIFY(!readAll(path).contains("old0"));
    }

    // A closing page whose last write fails hears of it.
    void flushReportsAFailure()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        SubtitleSaveStep step(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.rows = rows(1);
                return save;
            },
            nullptr);
        step.request();
        QTRY_VERIFY(!step.running());
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        step.request();
        QVERIFY(step.pending());
        const ExportResult result = step.flush();
        QCOMPARE(result.status, ExportResult::Status::WriteFailed);
        QCOMPARE(result.title, subtitlefiles::save_failed_title);
        // Kept for another flush, until the user gives it up.
        QVERIFY(step.failing() && !step.running());
        QCOMPARE(step.flush().status, ExportResult::Status::WriteFailed);
        step.abandon();
        QVERIFY(!step.pending() && !step.failing());
    }

    // A write that fails on a full disk stays pending and is told once; it is tried again with the
    // next change, after the pause and on a flush, and lands once there is room.
    void aFailedWriteIsTriedAgain_data()
    {
        QTest::addColumn<QString>("retry");
        QTest::newRow("the next change") << "change";
        QTest::newRow("after the pause") << "pause";
        QTest::newRow("a flush") << "flush";
    }
    void aFailedWriteIsTriedAgain()
    {
        QFETCH(QString, retry);
        SubtitleSaveWaits pace;
        pace.interval_ms = 0;
        pace.retry_ms = retry == QLatin1String("pause") ? 20 : 60000;
        const ScopedSubtitleSaveWaits paced(pace);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("trans_srt.srt"));
        const QString listPath = tmp.filePath(QStringLiteral("trans_srt.json"));
        QList<srtrow::srt_row> list = rows(3, QStringLiteral("old"));
        const auto page = [&] {
            SubtitleSave save;
            save.path = path;
            save.list_path = listPath;
            save.layout = QStringLiteral("译文在上");
            save.rows = list;
            return save;
        };
        SubtitleSaveStep step(page, nullptr);
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        step.request();
        QTRY_COMPARE(saved.size(), 1);
        const QByteArray srtBefore = readAll(path);

        FullDisk full(0, false);
        std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
        list[1].translation = QStringLiteral("edited");
        step.request();
        QTRY_COMPARE(saved.size(), 2);
        const auto told = saved.last().first().value<ExportResult>();
        QCOMPARE(told.status, ExportResult::Status::WriteFailed);
        QVERIFY2(told.message.contains(QStringLiteral("磁盘空间不足")), qPrintable(told.message));
        QVERIFY(step.failing());
        // Another failing try, by a change: no second notice.
        list[2].translation = QStringLiteral("edited too");
        step.request();
        QTRY_VERIFY(!step.running());
        QVERIFY(step.failing());
        QCOMPARE(saved.size(), 2);
        QCOMPARE(readAll(path), srtBefore);

        disk.reset();  // room again
        if (retry == QLatin1String("change")) {
            step.request();
        } else if (retry == QLatin1String("flush")) {
            QCOMPARE(step.flush(testsupport::kFlushWaitMs).status, ExportResult::Status::Written);
        }
        if (retry != QLatin1String("flush")) {
            QTRY_COMPARE(saved.size(), 3);
            QCOMPARE(saved.last().first().value<ExportResult>().status, ExportResult::Status::Written);
        }
        QVERIFY(!step.pending() && !step.failing());
        QVERIFY(readAll(path).contains("edited too"));
        QVERIFY(readAll(listPath).contains("edited too"));
    }

    // A failed change stays failing while it is tried again: the state a closing page asks by
    // does not lapse while a retry is under way, only once a write lands.
    void aFailureLastsThroughItsRetry()
    {
        SubtitleSaveWaits pace;
        pace.interval_ms = 0;
        pace.retry_ms = 60000;
        const ScopedSubtitleSaveWaits paced(pace);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.srt"));
        QList<srtrow::srt_row> list = rows(2);
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        SubtitleSaveStep step(pageOf(path, list), nullptr);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        QSignalSpy saved(&step, &SubtitleSaveStep::saved);
        FullDisk full(0, false);
        std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
        held.letGo();
        step.request();
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(step.failing());

        for (const bool room : {false, true}) {
            if (room)
                disk.reset();
            list[0].text = room ? QStringLiteral("landed") : QStringLiteral("still failing");
            const int before = held.started();
            step.request();
            QTRY_COMPARE_WITH_TIMEOUT(held.started(), before + 1, 10000);
            QVERIFY(step.running() && !step.pending());
            QVERIFY(step.failing());
            held.letGo();
            QTRY_VERIFY_WITH_TIMEOUT(!step.running(), 10000);
            QCOMPARE(step.failing(), !room);
        }
        QVERIFY(readAll(path).contains("landed"));
    }

    // A flush that runs out of time keeps every change it could not write: one that failed in
    // it is tried again later with the one still under way.
    void aFlushOutOfTimeKeepsItsFailures()
    {
        SubtitleSaveWaits pace;
        pace.interval_ms = 60000;
        pace.retry_ms = 60000;
        const ScopedSubtitleSaveWaits paced(pace);
        QTemporaryDir tmp;
        const QString first = tmp.filePath(QStringLiteral("a.srt"));
        const QString second = tmp.filePath(QStringLiteral("b.srt"));
        QList<srtrow::srt_row> list = rows(2, QStringLiteral("old"));
        testsupport::HeldWrites held;
        const ScopedSeam<SubtitleWriteHooks> holding(held);
        SubtitleSaveStep step(pageOf(first, list), nullptr);
        const auto letAllGo = qScopeGuard([&held] { held.letGo(16); });
        held.letGo();
        step.request();
        QTRY_VERIFY(!step.running());
        QVERIFY(readAll(first).contains("old0"));

        FullDisk full(0, false);
        std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
        list = rows(2, QStringLiteral("edited"));
        step.request();
        SubtitleSave other;
        other.path = second;
        other.rows = rows(1, QStringLiteral("other"));
        step.request(other);
        QVERIFY(step.pending() && !step.running());
        // The first write goes through to the full disk; the second is held past the flush's time.
        held.letGo();
        QCOMPARE(step.flush(200).status, ExportResult::Status::WriteFailed);
        QCOMPARE(held.started(), 3);
        QVERIFY(step.failing());
        QVERIFY(step.pending());
        held.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(!step.running(), 10000);

        disk.reset();
        held.letGo(16);
        QCOMPARE(step.flush(testsupport::kFlushWaitMs).status, ExportResult::Status::Written);
        QVERIFY(!step.pending() && !step.failing());
        QVERIFY(readAll(first).contains("edited0"));
        QVERIFY(readAll(second).contains("other0"));
    }

    // The row list is what a draft opens with: it is written first, and a subtitle file that
    // fails after it does not hold the list back.
    void theRowListGoesFirst_data()
    {
        QTest::addColumn<int>("room");  // bytes left: none, or the list's own
        QTest::addColumn<bool>("listWritten");
        QTest::newRow("no room at all") << 0 << false;
        QTest::newRow("room for the list only") << 1 << true;
    }
    void theRowListGoesFirst()
    {
        QFETCH(int, room);
        QFETCH(bool, listWritten);
        QTemporaryDir tmp;
        SubtitleSave save;
        save.rows = rows(2, QStringLiteral("old"));
        save.path = tmp.filePath(QStringLiteral("trans_srt.srt"));
        save.list_path = tmp.filePath(QStringLiteral("trans_srt.json"));
        QVERIFY(subtitlesave::write(save).ok());
        const QByteArray srtBefore = readAll(save.path);
        const QByteArray listBefore = readAll(save.list_path);
        save.rows = rows(2, QStringLiteral("new"));
        SubtitleSave listOnly = save;
        listOnly.path.clear();
        QTemporaryDir measure;
        listOnly.list_path = measure.filePath(QStringLiteral("l.json"));
        QVERIFY(subtitlesave::write(listOnly).ok());
        FullDisk full(room ? long(QFileInfo(listOnly.list_path).size()) : 0, false);
        const platform::ScopedFileWrites disk(full);
        QCOMPARE(subtitlesave::write(save).status, ExportResult::Status::WriteFailed);
        QCOMPARE(readAll(save.path), srtBefore);
        QCOMPARE(readAll(save.list_path) != listBefore, listWritten);
        // No partial file stays beside them.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
};

QTEST_MAIN(TestSubtitleSaveStep)
#include "tst_subtitlesavestep.moc"
