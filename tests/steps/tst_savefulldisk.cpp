/*
 * Runs each test function against its own freshly mounted 256 KiB tmpfs. The process enters a
 * private mount namespace first, and the outcome decides whether the tests run or are skipped.
 * Each test writes its good files while there is room, fills the disk, then provokes failures and
 * compares contents with what was there before. The save test then frees the space and waits for
 * the retry, while the writers test ends with the disk still full.
 */
#include "platform/atomicfile.h"
#include "platform/partialfile.h"
#include "platform/wholefile.h"
#include "server/steps/subtitlesave.h"
#include "server/steps/subtitlesavestep.h"
#include "support/privatetmpfs.h"
#include "support/testsupport.h"
#include "support/wavfixture.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The editors' save and the program's writers on a disk that is really full (a small tmpfs):
// an edit is kept until there is room again and then lands in both files, and no writer leaves
// a partial file behind.
class TestSaveFullDisk : public QObject {
    Q_OBJECT
public:
    explicit TestSaveFullDisk(bool isolated) : m_isolated(isolated) {}

private slots:
    // Qt Test calls this before each test function, so a skip here skips that function.
    void init();
    void anEditWaitsForRoom();
    void writersLeaveNothingBehind();

private:
    bool m_isolated;
    QString m_disk;
};

namespace {

// A file that cannot be opened reads as empty, so a comparison proves something only against
// content known to be non-empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList partialsIn(const QString &folder)
{
    QStringList found;
    // Hidden is needed because a partial file with a leading dot would otherwise go unlisted.
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (partialfile::is_partial_name(name))
            found << name;
    return found;
}

QList<srtrow::srt_row> rows(const QString &translation)
{
    QList<srtrow::srt_row> out;
    for (int i = 0; i < 20; ++i) {
        srtrow::srt_row row;
        row.row = i + 1;
        // Cues start one second apart and last 0.9 s: i = 0 gives 00:00:01,000 to 00:00:01,900, i
        // = 19 starts at 00:00:20,000. The seconds field has no carry, so the count must stay
        // below 59 rows.
        row.start = QStringLiteral("00:00:%1,000").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.end = QStringLiteral("00:00:%1,900").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.text = QStringLiteral("line %1").arg(i);
        row.translation = translation;
        out << row;
    }
    return out;
}

}  // namespace

void TestSaveFullDisk::init()
{
    if (!m_isolated)
        QSKIP("no mount namespace of the test's own on this machine");
    // Static, so the second test mounts on a different folder than the first.
    static int round = 0;
    m_disk = testsupport::testHome() + QStringLiteral("/fulldisk%1").arg(++round);
    QString why;
    if (!testsupport::privatetmpfs::mount(m_disk, 256 * 1024, &why))
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: ") + why));
}

void TestSaveFullDisk::anEditWaitsForRoom()
{
    SubtitleSaveWaits pace;
    pace.interval_ms = 0;
    pace.retry_ms = 20;
    const ScopedSubtitleSaveWaits paced(pace);
    const QString srt = QDir(m_disk).filePath(QStringLiteral("trans_srt.srt"));
    const QString list = QDir(m_disk).filePath(QStringLiteral("trans_srt.json"));
    QList<srtrow::srt_row> page = rows(QStringLiteral("旧"));
    // The callback holds page by reference, so a later change to page reaches the next save
    // without a new step. Page and both paths are declared earlier and therefore outlive the step.
    SubtitleSaveStep step(
        [&] {
            SubtitleSave save;
            save.rows = page;
            save.path = srt;
            save.layout = QStringLiteral("译文在上");
            save.list_path = list;
            return save;
        },
        nullptr);
    QSignalSpy saved(&step, &SubtitleSaveStep::saved);
    step.request();
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(saved.last().first().value<subtitlefiles::ExportResult>().ok());
    // Taken only after a successful save, and before the disk fills, as the reference for the
    // failed tries.
    const QByteArray listBefore = contentOf(list);
    const QByteArray srtBefore = contentOf(srt);

    const QString filler = testsupport::privatetmpfs::fill(m_disk);
    page[3].translation = QStringLiteral("改过的译文");
    step.request();
    QTRY_COMPARE(saved.size(), 2);
    const auto told = saved.last().first().value<subtitlefiles::ExportResult>();
    QCOMPARE(told.status, subtitlefiles::ExportResult::Status::WriteFailed);
    QVERIFY2(told.message.contains(QStringLiteral("磁盘空间不足")), qPrintable(told.message));
    QVERIFY(step.failing());
    // Tries after the pause fail quietly while the disk stays full; both files keep what they had.
    const int writes = step.writes();
    // Waiting for two further tries makes the next check meaningful: a signal per failed try would
    // have raised the count above 2.
    QTRY_VERIFY(step.writes() >= writes + 2);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(contentOf(list), listBefore);
    QCOMPARE(contentOf(srt), srtBefore);
    QCOMPARE(partialsIn(m_disk), QStringList());

    QVERIFY(QFile::remove(filler));
    // No request() precedes this third signal; the pending edit is written by the step's own
    // retry.
    QTRY_COMPARE(saved.size(), 3);
    QVERIFY(saved.last().first().value<subtitlefiles::ExportResult>().ok());
    QVERIFY(!step.pending());
    // JSON may hold the text raw or escaped; 改 is U+6539, and the old text 旧 contains neither
    // form.
    QVERIFY(contentOf(list).contains("\\u6539") || contentOf(list).contains("改过的译文"));
    QVERIFY(contentOf(srt).contains("改过的译文"));
    QCOMPARE(partialsIn(m_disk), QStringList());
}

void TestSaveFullDisk::writersLeaveNothingBehind()
{
    // A folder of this run's own: another run of this test must not rewrite the source mid-copy.
    const QTemporaryDir outsideDir(testsupport::testHome() + QStringLiteral("/outsideXXXXXX"));
    QVERIFY(outsideDir.isValid());
    const QString outside = outsideDir.path();
    const QString source = outside + QStringLiteral("/source.bin");
    {
        // The inner scope closes the file, flushing its buffer before anything reads it.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1 << 20, 's'));
    }
    // 320,000 samples are 20 s at 16 kHz, or 640,000 bytes as 16-bit mono. Like the 1 MiB source,
    // that exceeds the whole tmpfs.
    std::vector<double> samples(16000 * 20);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3 * std::sin(double(i) * 0.05);
    const QString wav = outside + QStringLiteral("/speech.wav");
    {
        QFile file(wav);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testsupport::wavBytes(samples, 1, 16000, testsupport::WavSamples::Pcm16));
    }
    const QString target = QDir(m_disk).filePath(QStringLiteral("target"));
    {
        // Must be closed before the fill, or the buffered "old" would itself find no room.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    testsupport::privatetmpfs::fill(m_disk);
    QString error;
    // These 64 KiB would fit on the empty tmpfs, so it is the fill that makes this write fail.
    QVERIFY(!platform::replaceFileAtomically(target, QByteArray(64 * 1024, 'n'), &error));
    QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
    QVERIFY(!platform::copyFileWhole(source, target, &error));
    QVERIFY(!utool::copy_with_times(source, target, &error));
    QVERIFY(!utool::convert_to_16k_and_get_duration(wav, target, nullptr, &error));
    // All four writers aim at the same target, so one comparison covers them.
    QCOMPARE(contentOf(target), QByteArray("old"));
    QCOMPARE(partialsIn(m_disk), QStringList());
}

// Written by hand instead of using a QTEST macro, because enter() has to run before the
// application object exists and its result goes to the constructor.
int main(int argc, char **argv)
{
    // Before any thread starts: every thread of the process then sees the test's own mounts.
    const bool isolated = testsupport::privatetmpfs::enter();
    QCoreApplication app(argc, argv);
    TestSaveFullDisk test(isolated);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefulldisk.moc"
