/*
 * Runs the install worker on archives made with the 7z program and compares the resulting folder
 * trees, file contents and signals with what is expected. A typical test packs files from a
 * scratch folder into the download cache, describes each download as a map and hands the list to a
 * DownMoveFileThread, which answers through movefinished and reports progress on the shared
 * downmodelBus. Two table-driven tests call the entry and target-path checks directly, without a
 * thread. Folders are taken from the global appglobal, so init() points it into a temporary folder
 * before a test body runs, and cleanup() empties that folder afterwards.
 */
#include "bus/downmodelbus.h"
#include "config/appglobal.h"
#include "utils/install/archivecheck.h"
#include "utils/install/downmovefilethread.h"
#include "utils/install/enginepack.h"
#include "utils/install/sevenzip.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The default password in item(), so an archive packed with it needs no further argument there. An
// archive packed without one must pass an empty password to item().
const QString kPassword = QStringLiteral("pack-secret");

// The checks are QtTest macros that return from this helper only: a failed write marks the test as
// failed, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// A file that can't be opened reads as empty, so comparing with non-empty content also proves that
// the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything below `folder`, relative, sorted.
QStringList tree(const QString &folder)
{
    QStringList found;
    // Hidden entries are listed too, so a leftover with a dot name can't slip past a comparison.
    // Links are listed but not entered, as FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so both sides of a comparison have to be sorted.
    found.sort();
    return found;
}

}  // namespace

// QtTest runs the private slots on one object, and init() and cleanup() surround each test
// function and each row of a _data table. The fields therefore live on between tests, and only
// what init() sets again is fresh.
class TestInstallWorker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryChecks_data();
    void entryChecks();
    void listingOfAnotherFormatShowsItsLinks();
    void installTargetStaysInTheEngineFolder_data();
    void installTargetStaysInTheEngineFolder();
    void installsArchivesInListOrder();
    void refusedArchivesLeaveNothing_data();
    void refusedArchivesLeaveNothing();
    void installsItemsWithoutADigest();
    void movesPlainFiles();
    void itemsWithoutDowntypeOrOfAnotherType();
    void temporaryFolderGoesInThePackagedBuildOnly();

private:
    // A 7z archive made by 7z itself from `files` (paths relative to a scratch folder, where they
    // are created), run in that folder with `extra` switches.
    QString archive(const QString &name, const QMap<QString, QByteArray> &files, const QString &password,
                    const QStringList &extra = {}, const QStringList &members = {});
    QVariantMap item(const QString &path, const QString &topath = QString(), const QString &password = kPassword);
    // True when the run succeeded; `mismatch` gets whether it failed on a wrong SHA-256.
    bool runWorker(const QVariantList &list, bool *mismatch = nullptr);

    // Created once for the whole run; cleanup() empties it rather than replacing it, so its path
    // stays the same.
    QTemporaryDir m_dir;
    // Lies two levels below m_dir, which lets a test climb out with "../.." and still land inside
    // the temporary folder.
    QString m_engine;
    QString m_cache;
};

// The globals are set before download_cache_dir() is called, so the cache path is worked out with
// the test's values. app_is_exe is false by default here, and the one test that needs the packaged
// behaviour turns it on itself.
void TestInstallWorker::init()
{
    appglobal.APPDATA = m_dir.filePath(QStringLiteral("appdata"));
    m_engine = m_dir.filePath(QStringLiteral("root/service"));
    appglobal.servicedir = m_engine;
    m_cache = enginepack::download_cache_dir();
    QDir().mkpath(m_engine);
    QDir().mkpath(m_cache);
    appglobal.app_is_exe = false;
}

void TestInstallWorker::cleanup()
{
    // This deletes the temporary folder itself along with its content, so it has to be made again
    // for the next init().
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    appglobal.app_is_exe = true;
}

// Each archive gets a scratch folder named after it, so files of two archives never mix. A test
// may put links or other files in that folder before the call and name them in `members`; when
// `members` is empty, the keys of `files` are packed. The result is the archive's path in the
// cache, or an empty string when 7z could not run or failed.
QString TestInstallWorker::archive(const QString &name, const QMap<QString, QByteArray> &files,
                                   const QString &password, const QStringList &extra, const QStringList &members)
{
    const QString scratch = m_dir.filePath(QStringLiteral("scratch/") + name);
    QDir().mkpath(scratch);
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(QDir(scratch).filePath(it.key()), it.value());
    const QString out = QDir(m_cache).filePath(name);
    // With -mhe=on the names are encrypted along with the content when a password is given, so
    // even listing such an archive needs the password.
    QStringList args{QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-mhe=on")};
    if (!password.isEmpty())
        args << QStringLiteral("-p") + password;
    // The "--" ends the switches, so a member name is not read as one. Names are relative to the
    // working directory, which decides the paths stored in the archive.
    args << extra << out << QStringLiteral("--") << (members.isEmpty() ? files.keys() : members);
    QProcess zip;
    zip.setWorkingDirectory(scratch);
    zip.start(QStringLiteral("7z"), args);
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0) {
        qWarning("7z a failed: %s", zip.readAllStandardError().constData());
        return QString();
    }
    return out;
}

// Describes an archive to be unpacked; tests for other cases change or remove single keys. The
// digest is computed from the file as it is now, so the file must be complete before the call, and
// a file rewritten later needs a new item. When no digest can be computed, the entry is an empty
// string.
QVariantMap TestInstallWorker::item(const QString &path, const QString &topath, const QString &password)
{
    return {{QStringLiteral("downtype"), QStringLiteral("dates")},
            {QStringLiteral("tomove"), false},
            {QStringLiteral("password"), password},
            {QStringLiteral("topath"), topath},
            {QStringLiteral("sha256"), archivecheck::sha256_of_file(path).value_or(QString())},
            {QStringLiteral("done_path"), path}};
}

bool TestInstallWorker::runWorker(const QVariantList &list, bool *mismatch)
{
    // The spy is connected before start(), so a worker that finishes at once is still noticed.
    // Waiting on the spy runs an event loop in the test's thread.
    DownMoveFileThread worker;
    QSignalSpy finished(&worker, &DownMoveFileThread::movefinished);
    worker.downlist = list;
    worker.start();
    if (!finished.wait(60000))
        return false;
    // movefinished comes from a thread that may still be running, and a QThread must not be
    // destroyed before it has ended.
    worker.wait();
    // The signal's first argument is success and its second the digest mismatch. Both results also
    // require exactly one signal, so a worker that reported twice counts as failed. After a
    // timeout `mismatch` is left as the caller set it.
    if (mismatch)
        *mismatch = finished.count() == 1 && finished.first().at(1).toBool();
    return finished.count() == 1 && finished.first().first().toBool();
}

// The attributes column has the form 7z lists: letters, then a Unix mode if there is one. The
// mode's first character tells the kind, so "l" (link) and "c" (device) are refused while "-" and
// "d" pass. Two dots inside a name, as in "a..b", are not a step upwards, and a backslash
// separates folders just as a slash does.
void TestInstallWorker::entryChecks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("safe");
    QTest::newRow("file") << "cli/cpu/vesk_cli" << "A -rwxr-xr-x" << true;
    QTest::newRow("folder") << "models" << "D drwxr-xr-x" << true;
    QTest::newRow("no unix mode") << "a.txt" << "A" << true;
    QTest::newRow("dots in a name") << "a..b/c" << "A -rw-r--r--" << true;
    QTest::newRow("absolute") << "/etc/passwd" << "A -rw-r--r--" << false;
    QTest::newRow("drive") << "C:\\x.dll" << "A" << false;
    QTest::newRow("dot-dot") << "a/../../x" << "A -rw-r--r--" << false;
    QTest::newRow("backslash dot-dot") << "a\\..\\..\\x" << "A" << false;
    QTest::newRow("link") << "ffmpeg/ffmpeg" << "A lrwxrwxrwx" << false;
    QTest::newRow("device") << "dev" << "A crw-r--r--" << false;
    QTest::newRow("no name") << "" << "A" << false;
}

void TestInstallWorker::entryChecks()
{
    QFETCH(QString, path);
    QFETCH(QString, attributes);
    QFETCH(bool, safe);
    // unsafe_entry() returns the reason for a refusal, so an empty string means the entry is
    // accepted.
    QCOMPARE(archivecheck::unsafe_entry({path, attributes}).isEmpty(), safe);
}

// A tar archive under a .7z name lists "Mode =" and the link's target, not "Attributes =": the
// listing check must see its link before anything is extracted.
void TestInstallWorker::listingOfAnotherFormatShowsItsLinks()
{
    // Built by hand because archive() passes -mhe=on, a switch of the 7z format, while this needs
    // a tar. The -snl switch stores the link itself instead of the content it points to.
    const QString scratch = m_dir.filePath(QStringLiteral("tarscratch"));
    QDir().mkpath(scratch);
    writeFile(QDir(scratch).filePath(QStringLiteral("plain.txt")), "x");
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), QDir(scratch).filePath(QStringLiteral("evil"))));
    const QString out = QDir(m_cache).filePath(QStringLiteral("tar.7z"));
    QProcess zip;
    zip.setWorkingDirectory(scratch);
    zip.start(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-ttar"), QStringLiteral("-snl"),
                                     out, QStringLiteral("--"), QStringLiteral("plain.txt"), QStringLiteral("evil")});
    QVERIFY(zip.waitForFinished(30000));
    QCOMPARE(zip.exitCode(), 0);
    const sevenzip::Listing listing = sevenzip::list_entries(out, QString());
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.entries.size(), 2);
    QStringList refused;
    for (const sevenzip::Entry &entry : listing.entries) {
        if (!archivecheck::unsafe_entry(entry).isEmpty())
            refused << entry.path;
    }
    // Exactly the link is refused and the plain file passes, yet the check over the whole list
    // must still report a problem: one bad entry is enough.
    QCOMPARE(refused, QStringList{QStringLiteral("evil")});
    QVERIFY(!archivecheck::unsafe_entries(listing.entries).isEmpty());
}

// An empty expected value stands for a refusal. "a/../b" resolves to "b" and stays inside, so a
// dot-dot alone is no reason to refuse. "../service2" resolves to "/e/service2", which begins with
// the text "/e/service" but is a different folder; a bare prefix comparison would let it through.
void TestInstallWorker::installTargetStaysInTheEngineFolder_data()
{
    QTest::addColumn<QString>("topath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "/e/service";
    QTest::newRow("two levels") << "models/asr" << "/e/service/models/asr";
    QTest::newRow("backslashes") << "models\\asr" << "/e/service/models/asr";
    QTest::newRow("inside after dot-dot") << "a/../b" << "/e/service/b";
    QTest::newRow("absolute inside") << "/e/service/x" << "/e/service/x";
    QTest::newRow("dot-dot out") << "../x" << "";
    QTest::newRow("a sibling's name") << "../service2" << "";
    QTest::newRow("absolute outside") << "/etc" << "";
}

void TestInstallWorker::installTargetStaysInTheEngineFolder()
{
    QFETCH(QString, topath);
    QFETCH(QString, expected);
    QCOMPARE(enginepack::install_target(QStringLiteral("/e/service"), topath).value_or(QString()), expected);
}

void TestInstallWorker::installsArchivesInListOrder()
{
    // Eight files give progress steps of 12.5 percent, so the third one must read 37.50.
    QMap<QString, QByteArray> eight;
    for (int i = 1; i <= 8; ++i)
        eight.insert(QStringLiteral("m%1.gguf").arg(i), QByteArray::number(i));
    // Naming the folder "cli" as the member stores its folders as entries too, which makes three
    // entries for one file. The models archive names its files directly and has eight.
    const QString core = archive(QStringLiteral("core.7z"), {{QStringLiteral("cli/cpu/vesk_cli"), "new cli"}}, kPassword,
                                 {}, {QStringLiteral("cli")});
    const QString models = archive(QStringLiteral("models.7z"), eight, QString());
    // One file to be replaced and one the archives don't contain: installing must overwrite the
    // first and leave the second alone.
    writeFile(QDir(m_engine).filePath(QStringLiteral("cli/cpu/vesk_cli")), "old cli");
    writeFile(QDir(m_engine).filePath(QStringLiteral("keep.txt")), "kept");
    QDir().mkpath(QDir(m_engine).filePath(DownMoveFileThread::kStagingPrefix + QStringLiteral("left")));

    QSignalSpy unpack(&downmodelBus, &DownModelsSignalBus::zip_pros);
    QVERIFY(runWorker({item(core), item(models, QStringLiteral("models"), QString())}));

    QCOMPARE(readAll(QDir(m_engine).filePath(QStringLiteral("cli/cpu/vesk_cli"))), QByteArray("new cli"));
    QCOMPARE(readAll(QDir(m_engine).filePath(QStringLiteral("models/m3.gguf"))), QByteArray("3"));
    QStringList expected{QStringLiteral("cli"), QStringLiteral("cli/cpu"), QStringLiteral("cli/cpu/vesk_cli"),
                         QStringLiteral("keep.txt"), QStringLiteral("models")};
    for (auto it = eight.begin(); it != eight.end(); ++it)
        expected << QStringLiteral("models/") + it.key();
    expected.sort();
    // No staging folder stays, the one a killed run left included.
    QCOMPARE(tree(m_engine), expected);

    // Each report carries the item's position in the list, counted from 1, and the percentage as
    // text with two decimals.
    QList<QPair<int, QString>> reports;
    for (const QList<QVariant> &r : unpack)
        reports << qMakePair(r.at(0).toInt(), r.at(1).toString());
    QCOMPARE(reports.size(), 3 + 8);  // the core archive lists cli, cli/cpu and the file
    // Index 2 is the third report of the first archive, 3 of 3 entries. Index 5 is the third of
    // the second archive, 3 of 8, which also shows that the percentage starts anew with each
    // archive.
    QCOMPARE(reports.at(2), qMakePair(1, QStringLiteral("100.00")));
    QCOMPARE(reports.at(3 + 2), qMakePair(2, QStringLiteral("37.50")));
    QCOMPARE(reports.last(), qMakePair(2, QStringLiteral("100.00")));
}

void TestInstallWorker::refusedArchivesLeaveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("absolute member") << "absolute";
    QTest::newRow("dot-dot member") << "dotdot";
    QTest::newRow("link member") << "link";
    QTest::newRow("wrong SHA-256") << "digest";
    QTest::newRow("wrong password") << "password";
    QTest::newRow("topath outside the engine") << "topath";
}

// Places the refused item between two good ones, so the engine folder shows both that earlier work
// is kept and that the run stops at the refusal. Three kinds need a specially made archive; the
// other three use an ordinary one and spoil a single field of its item.
void TestInstallWorker::refusedArchivesLeaveNothing()
{
    QFETCH(QString, kind);
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString good = archive(QStringLiteral("good.7z"), {{QStringLiteral("a.txt"), "a"}}, kPassword);
    QString bad;
    QVariantMap badItem;
    if (kind == QLatin1String("absolute")) {
        writeFile(QDir(outside).filePath(QStringLiteral("victim.txt")), "original");
        const QString scratch = m_dir.filePath(QStringLiteral("scratch/source"));
        writeFile(QDir(scratch).filePath(QStringLiteral("victim.txt")), "replaced");
        // -spf keeps the absolute path given on the command line.
        bad = archive(QStringLiteral("abs.7z"), {}, kPassword, {QStringLiteral("-spf")},
                      {QDir(scratch).filePath(QStringLiteral("victim.txt"))});
    } else if (kind == QLatin1String("dotdot")) {
        // The archive is packed from scratch/dotdot.7z, so "../x.txt" names this file one level
        // up, and -spf keeps the dot-dot in the stored path. The second member, keep/b.txt, is
        // harmless and must not be installed either.
        writeFile(m_dir.filePath(QStringLiteral("scratch/x.txt")), "escaped");
        bad = archive(QStringLiteral("dotdot.7z"), {{QStringLiteral("keep/b.txt"), "b"}}, kPassword,
                      {QStringLiteral("-spf")}, {QStringLiteral("../x.txt"), QStringLiteral("keep/b.txt")});
    } else if (kind == QLatin1String("link")) {
        // This is the folder archive() will use for "link.7z", so the link made here stands beside
        // plain.txt when 7z runs. It points to the outside folder, which must still be empty at
        // the end.
        const QString scratch = m_dir.filePath(QStringLiteral("scratch/link.7z"));
        QDir().mkpath(scratch);
        QVERIFY(QFile::link(outside, QDir(scratch).filePath(QStringLiteral("models"))));
        bad = archive(QStringLiteral("link.7z"), {{QStringLiteral("plain.txt"), "p"}}, kPassword,
                      {QStringLiteral("-snl")}, {QStringLiteral("models"), QStringLiteral("plain.txt")});
    } else {
        bad = archive(QStringLiteral("other.7z"), {{QStringLiteral("b.txt"), "b"}}, kPassword);
    }
    QVERIFY(QFileInfo::exists(bad));
    badItem = item(bad);
    // From root/service, "../../outside" leads to the folder made above, so a file unpacked there
    // would show up in the tree comparison.
    if (kind == QLatin1String("digest"))
        badItem.insert(QStringLiteral("sha256"), QString(64, QLatin1Char('0')));
    else if (kind == QLatin1String("password"))
        badItem.insert(QStringLiteral("password"), QStringLiteral("wrong"));
    else if (kind == QLatin1String("topath"))
        badItem.insert(QStringLiteral("topath"), QStringLiteral("../../outside"));

    const QString later = archive(QStringLiteral("later.7z"), {{QStringLiteral("c.txt"), "c"}}, kPassword);
    bool mismatch = false;
    QVERIFY(!runWorker({item(good), badItem, item(later)}, &mismatch));
    // Only the wrong digest is told apart: the dialog says the file will be fetched again.
    QCOMPARE(mismatch, kind == QLatin1String("digest"));
    // What came before stays; the refused archive placed nothing, the later one was not handled.
    QCOMPARE(tree(m_engine), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(tree(outside), kind == QLatin1String("absolute") ? QStringList{QStringLiteral("victim.txt")} : QStringList());
    if (kind == QLatin1String("absolute"))
        QCOMPARE(readAll(QDir(outside).filePath(QStringLiteral("victim.txt"))), QByteArray("original"));
    // A cached file that is not the listed one goes, so the next try downloads it again.
    QCOMPARE(QFileInfo::exists(bad), kind != QLatin1String("digest"));
}

// The service's pack list names no digest: its archives install on 7z's own checksums, which
// still refuse a damaged one, and its plain files are moved as they are.
void TestInstallWorker::installsItemsWithoutADigest()
{
    const QString good = archive(QStringLiteral("plain.7z"), {{QStringLiteral("a.txt"), "a"}}, kPassword);
    const QString tool = QDir(m_cache).filePath(QStringLiteral("tool.bin"));
    writeFile(tool, "tool");
    // The key is removed altogether, since item() always fills it in.
    QVariantMap archived = item(good);
    archived.remove(QStringLiteral("sha256"));
    QVariantMap moved = item(tool, QStringLiteral("bin"));
    moved.insert(QStringLiteral("tomove"), true);
    moved.remove(QStringLiteral("sha256"));
    QVERIFY(runWorker({archived, moved}));
    QCOMPARE(tree(m_engine), (QStringList{QStringLiteral("a.txt"), QStringLiteral("bin"), QStringLiteral("bin/tool.bin")}));

    // Varied digits, about 15,000 characters, keep the packed data long enough to reach past the
    // bytes changed below.
    QString big;
    for (int i = 0; i < 4000; ++i)
        big += QString::number(i * 7919 % 10007);
    const QString damaged = archive(QStringLiteral("damaged.7z"), {{QStringLiteral("d.txt"), big.toUtf8()}}, kPassword);
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // XOR with a non-zero value changes each of the 32 bytes, whatever it held. They lie behind
    // the 32-byte start header of a 7z file, in the packed content, and the file keeps its length.
    for (int i = 64; i < 96; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    // readAll() left the position at the end, where the write would append a second copy instead
    // of replacing the first.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVariantMap broken = item(damaged);
    broken.remove(QStringLiteral("sha256"));
    QVERIFY(!runWorker({broken}));
    QVERIFY(!QFileInfo::exists(QDir(m_engine).filePath(QStringLiteral("d.txt"))));
}

// The flag `tomove` is given as the number 1 here and as true elsewhere; both select the move. An
// item whose downloaded file is missing is passed over without failing the run, and the next one
// is still moved, replacing the installed file and leaving the cache.
void TestInstallWorker::movesPlainFiles()
{
    const QString tool = QDir(m_cache).filePath(QStringLiteral("tool.bin"));
    writeFile(tool, "new tool");
    writeFile(QDir(m_engine).filePath(QStringLiteral("bin/tool.bin")), "old tool");
    QVariantMap moved = item(tool, QStringLiteral("bin"));
    moved.insert(QStringLiteral("tomove"), 1);
    QVariantMap gone = moved;
    gone.insert(QStringLiteral("done_path"), QDir(m_cache).filePath(QStringLiteral("gone.bin")));
    QVERIFY(runWorker({gone, moved}));
    QCOMPARE(readAll(QDir(m_engine).filePath(QStringLiteral("bin/tool.bin"))), QByteArray("new tool"));
    QVERIFY(!QFileInfo::exists(tool));

    // A folder standing at the target makes the move fail.
    writeFile(tool, "newer tool");
    QDir().mkpath(QDir(m_engine).filePath(QStringLiteral("bin2/tool.bin")));
    // The tool was rewritten, so its item is made anew to carry the digest of the new content.
    QVariantMap blocked = item(tool, QStringLiteral("bin2"));
    blocked.insert(QStringLiteral("tomove"), true);
    QVERIFY(!runWorker({blocked}));
    QCOMPARE(readAll(tool), QByteArray("newer tool"));

    // The engine folder on another, full file system: the copy fails whole, the installed tool
    // and the downloaded one stay, and no cut copy is left beside the target.
    QVariantMap again = item(tool, QStringLiteral("bin"));
    again.insert(QStringLiteral("tomove"), 1);
    {
        // The block ends the simulated full disk before the files are read back. `scope` is
        // declared after `disk` and so is destroyed first, while the object it refers to still
        // exists.
        FullDisk disk(3);
        const platform::ScopedFileWrites scope(disk);
        QVERIFY(!runWorker({again}));
    }
    QCOMPARE(readAll(tool), QByteArray("newer tool"));
    QCOMPARE(readAll(QDir(m_engine).filePath(QStringLiteral("bin/tool.bin"))), QByteArray("new tool"));
    // Hidden files are included, so a partial copy under a dot name would be found as well.
    QCOMPARE(QDir(QDir(m_engine).filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("tool.bin")});
}

// An item of another type is skipped and the run still succeeds, while an item with no type at all
// fails the run.
void TestInstallWorker::itemsWithoutDowntypeOrOfAnotherType()
{
    const QString a = archive(QStringLiteral("a.7z"), {{QStringLiteral("a.txt"), "a"}}, kPassword);
    const QString b = archive(QStringLiteral("b.7z"), {{QStringLiteral("b.txt"), "b"}}, kPassword);
    QVariantMap other = item(a);
    other.insert(QStringLiteral("downtype"), QStringLiteral("docs"));
    QSignalSpy unpack(&downmodelBus, &DownModelsSignalBus::zip_pros);
    QVERIFY(runWorker({other, item(b)}));
    QCOMPARE(tree(m_engine), QStringList{QStringLiteral("b.txt")});
    // Numbered by list position: the item passed over still counts.
    QCOMPARE(unpack.first().at(0).toInt(), 2);

    QVariantMap untyped = item(a);
    untyped.remove(QStringLiteral("downtype"));
    QVERIFY(!runWorker({untyped}));
}

// The archive must still be there after the first run, because the second installs it again. Only
// app_is_exe differs between the two runs.
void TestInstallWorker::temporaryFolderGoesInThePackagedBuildOnly()
{
    const QString a = archive(QStringLiteral("a.7z"), {{QStringLiteral("a.txt"), "a"}}, kPassword);
    QVERIFY(runWorker({item(a)}));
    QVERIFY(QFileInfo::exists(a));
    appglobal.app_is_exe = true;
    QVERIFY(runWorker({item(a)}));
    QVERIFY(!QFileInfo::exists(enginepack::temp_dir()));
}

// Creates a QCoreApplication without a GUI, which provides the event handling that waiting on
// signals relies on.
QTEST_GUILESS_MAIN(TestInstallWorker)
#include "tst_installworker.moc"
