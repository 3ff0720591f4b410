#include "platform/partialfile.h"
#include "support/testsupport.h"
#include "support/wavfixture.h"
#include "utils/media/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each kind of write the program makes, killed in the middle: what it leaves is one partial file
// (or folder) by the program's one name, the file it was making is untouched, and the clean-up
// of the next start removes the partial and nothing else.
class TestKilledWrites : public QObject {
    Q_OBJECT
private slots:
    void wholeFileWritesLeaveTheirPartial_data();
    void wholeFileWritesLeaveTheirPartial();
    void aConversionLeavesItsPartial();
    void aDeletionCutShortIsFinished_data();
    void aDeletionCutShortIsFinished();
};

namespace {

QString writer()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_partialwriter");
}

void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), qPrintable(path));
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below `folder` by the program's partial name.
QStringList partialsBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (partialfile::is_partial_name(entry.fileName()))
            found << QDir(folder).relativeFilePath(entry.absoluteFilePath());
    }
    return found;
}

// Starts the writer and waits for its line; the writer is killed with SIGKILL right after.
bool killAfter(QProcess &child, const QStringList &arguments, const QByteArray &line)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(writer(), arguments);
    if (!child.waitForStarted(10000))
        return false;
    QByteArray out;
    while (!out.contains(line + '\n')) {
        if (!child.waitForReadyRead(30000))
            return false;
        out += child.readAllStandardOutput();
    }
    child.kill();
    return child.waitForFinished(10000) && child.exitStatus() == QProcess::CrashExit;
}

}  // namespace

void TestKilledWrites::wholeFileWritesLeaveTheirPartial_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");  // below the scratch folder
    QTest::addColumn<QString>("slot");    // where the clean-up is told to look
    const QString draft = QStringLiteral("drafts/subtitle/0123456789abcdef0123456789abcdef/");
    QTest::newRow("a file replaced whole (settings, logs)") << "atomic" << "data/veskversion.ini" << "others";
    QTest::newRow("a copy into the engine folder") << "copy" << "engine/models/model.bin" << "trees";
    QTest::newRow("a chosen file copied into a draft") << "times" << draft + "up_subtitle.srt" << "drafts";
    QTest::newRow("an export moved into place from elsewhere") << "place" << "outputs/out.mp4" << "outputs";
    QTest::newRow("the editors' save of a draft") << "save" << draft + "trans_srt.json" << "drafts";
}

void TestKilledWrites::wholeFileWritesLeaveTheirPartial()
{
    QFETCH(QString, mode);
    QFETCH(QString, target);
    QFETCH(QString, slot);
    QTemporaryDir scratch(testsupport::testHome() + QStringLiteral("/killedXXXXXX"));
    QVERIFY(scratch.isValid());
    const QDir dir(scratch.path());
    const QString source = dir.filePath(QStringLiteral("elsewhere/source.bin"));
    put(source, QByteArray(2 << 20, 's'));
    const QString path = dir.filePath(target);
    put(path, "old");

    QStringList arguments{mode};
    if (mode == QLatin1String("save"))
        arguments << QFileInfo(path).absolutePath();
    else if (mode == QLatin1String("atomic"))
        arguments << path;
    else
        arguments << source << path;
    QProcess child;
    QVERIFY(killAfter(child, arguments, "writing"));

    const QStringList left = partialsBelow(dir.path());
    QCOMPARE(left.size(), 1);
    QCOMPARE(QFileInfo(dir.filePath(left[0])).absolutePath(), QFileInfo(path).absolutePath());
    QVERIFY(QFileInfo(dir.filePath(left[0])).size() > 0);
    QCOMPARE(contentOf(path), QByteArray("old"));

    leftovers::Folders folders{dir.filePath("outputs"), dir.filePath("drafts"), QString(), {}, {}};
    if (slot == QLatin1String("others"))
        folders.others << QFileInfo(path).absolutePath();
    if (slot == QLatin1String("trees"))
        folders.trees << dir.filePath("engine");
    QCOMPARE(leftovers::clean(folders), 1);
    QCOMPARE(partialsBelow(dir.path()), QStringList());
    QCOMPARE(contentOf(path), QByteArray("old"));
    QVERIFY(QFileInfo::exists(source));
}

// ffmpeg writes the partial of a conversion itself: the writer is killed while ffmpeg still waits
// for the rest of its input, which then ends.
void TestKilledWrites::aConversionLeavesItsPartial()
{
    QTemporaryDir scratch(testsupport::testHome() + QStringLiteral("/convertXXXXXX"));
    QVERIFY(scratch.isValid());
    const QDir dir(scratch.path());
    const QString input = dir.filePath(QStringLiteral("input.wav"));
    QVERIFY(::mkfifo(QFile::encodeName(input).constData(), 0600) == 0);
    const QString output = dir.filePath(QStringLiteral("drafts/subtitle/0123456789abcdef0123456789abcdef/audio_16k.wav"));
    QVERIFY(QDir().mkpath(QFileInfo(output).absolutePath()));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(writer(), {QStringLiteral("convert"), input, output});
    QVERIFY(child.waitForStarted(10000));
    // The pipe opens for writing once ffmpeg has opened it for reading.
    int fd = -1;
    QTRY_VERIFY_WITH_TIMEOUT((fd = ::open(QFile::encodeName(input).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0,
                             30000);
    ::fcntl(fd, F_SETFL, 0);
    // Past ffmpeg's look at its input's first seconds, so the output is open.
    std::vector<double> samples(16000 * 8);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3 * std::sin(double(i) * 0.05);
    QByteArray wav = testsupport::wavBytes(samples, 1, 16000, testsupport::WavSamples::Pcm16);
    // A header that promises far more than comes: ffmpeg waits for the rest.
    const quint32 promised = 0x7ffffff0;
    wav.replace(40, 4, QByteArray(reinterpret_cast<const char *>(&promised), 4));
    QVERIFY(::write(fd, wav.constData(), size_t(wav.size())) == wav.size());
    QTRY_COMPARE_WITH_TIMEOUT(partialsBelow(dir.filePath("drafts")).size(), 1, 30000);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    ::close(fd);  // ffmpeg meets the end of its input, or has gone with its parent

    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(leftovers::clean({QString(), dir.filePath("drafts"), QString(), {}, {}}) >= 1);
    QCOMPARE(partialsBelow(dir.path()), QStringList());
}

// A draft deletion killed after its record went: the folder was moved aside first, so the next
// start finds it by its partial name and finishes the removal.
void TestKilledWrites::aDeletionCutShortIsFinished_data()
{
    QTest::addColumn<bool>("recordStayed");
    // Killed after the record went: the folder moved aside goes at the next start.
    QTest::newRow("record gone") << false;
    // Killed while the records were going, and they stayed: the folder comes back whole.
    QTest::newRow("record stayed") << true;
}

void TestKilledWrites::aDeletionCutShortIsFinished()
{
    QFETCH(bool, recordStayed);
    QTemporaryDir scratch(testsupport::testHome() + QStringLiteral("/deleteXXXXXX"));
    QVERIFY(scratch.isValid());
    const QString root = QDir(scratch.path()).filePath(QStringLiteral("drafts"));
    const QString vid = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString folder = root + QStringLiteral("/subtitle/") + vid;
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/success_cut")));
    const int files = recordStayed ? 100 : 150000;
    for (int i = 0; i < files; ++i) {
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("/success_cut/%1.wav").arg(i));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    put(QDir(root).filePath(QStringLiteral("subtitle/keep.txt")), "mine");

    QProcess child;
    QStringList arguments{QStringLiteral("delete"), root, vid};
    if (recordStayed)
        arguments << QStringLiteral("hold");
    QVERIFY(killAfter(child, arguments, recordStayed ? "records going" : "record gone"));
    QVERIFY(!QFileInfo::exists(folder));
    const QStringList aside = partialsBelow(root);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(aside[0].startsWith(QStringLiteral("subtitle/.") + vid + QLatin1Char('.')), qPrintable(aside[0]));
    QVERIFY(QFileInfo(QDir(root).filePath(aside[0])).isDir());

    QStringList asked;
    leftovers::Folders folders{QString(), root, QString(), {}, {}};
    folders.still_recorded = [&](const QString &section, const QString &name) {
        asked << section + QLatin1Char('/') + name;
        return recordStayed;
    };
    QCOMPARE(leftovers::clean(folders), 1);
    QCOMPARE(asked, QStringList{QStringLiteral("subtitle/") + vid});
    QCOMPARE(partialsBelow(root), QStringList());
    QStringList expected{QStringLiteral("keep.txt")};
    if (recordStayed)
        expected.prepend(vid);
    QCOMPARE(QDir(root + QStringLiteral("/subtitle")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             expected);
    if (recordStayed)
        QCOMPARE(QDir(folder + QStringLiteral("/success_cut")).entryList(QDir::Files).size(), files);
}

QTEST_GUILESS_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
