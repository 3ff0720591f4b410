/*
 * Checks which draft folders and files the utool functions agree to delete, open or make again
 * when the path, the id and the table name may come from a crafted record. Before every test and
 * data row, init() builds a new scratch tree with a draft root, a folder beside it and a link from
 * one to the other, and stores three rows in the database that initTestCase() opened once. Data
 * rows hold paths relative to the scratch folder, which the test bodies complete with at().
 * cleanup() then empties the root setting and the tables, as both outlive a single test.
 */
#include "config/appglobal.h"
#include "json/orderedjson.h"
#include "support/testsupport.h"
#include "utils/database/db_schema.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/draftdirdelete.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 32 lower-case hex digits, the form of a draft's id and of its folder's name. Its subtitle row
// and folder belong together; the same digits also name the folder outside the root and, in upper
// case, one that must be refused.
const QString kHex = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kOtherHex = QStringLiteral("fedcba9876543210fedcba9876543210");
// A video draft, a subtitle draft from before folders were named by ids, and the folder it names.
const QString kVideo = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString kOldDraft = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString kOldFolder = QStringLiteral("cccccccccccccccccccccccccccccccc");
const QString kNobodys = QStringLiteral("dddddddddddddddddddddddddddddddd");
const QString kNewDraft = QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Stores a draft row whose info names `draftdir`, as a crafted row in the real database would.
void storeRow(const QString &table, const QString &vid, const QString &draftdir)
{
    DraftRecord draft;
    draft.vid = vid;
    // The draft folder is written into the JSON of info beside the id, so a row can name a folder
    // that differs from its vid, as the one for kOldDraft does.
    draft.info = QString::fromUtf8(ojson::dumps(ojson::Value::object({{QStringLiteral("md5"), vid},
                                                                      {QStringLiteral("draftdir"), draftdir}}),
                                                false));
    // Any table name other than videos and dubs ends up in the subtitle table, so a mistyped name
    // would store a row there without a word.
    const qint64 id = table == db_schema::videos ? DbDatabse().add_video(draft)
                      : table == db_schema::dubs ? DbDatabse().add_dub(draft)
                                                 : DbDatabse().add_subtitle(draft);
    QVERIFY(id > 0);
}

}  // namespace

class TestDraftDirDelete : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlyProgramDraftFoldersInsideTheRootGo_data();
    void onlyProgramDraftFoldersInsideTheRootGo();
    void rootReachedThroughALink();
    void noRootNoDelete();
    void onlyFilesInsideTheirDraftFolderGo_data();
    void onlyFilesInsideTheirDraftFolderGo();
    void openingMakesOnlyTheDraftsOwnMissingFolder_data();
    void openingMakesOnlyTheDraftsOwnMissingFolder();
    void aFolderIsRecordedByItsOwnSectionsRecords_data();
    void aFolderIsRecordedByItsOwnSectionsRecords();

private:
    // QDir::filePath() joins without resolving "..", so the climbing rows reach the tested
    // functions as written. An empty argument gives the scratch folder itself, which is why the
    // tests pass an empty QString by hand where no folder is meant.
    QString at(const QString &relative) const { return m_dir.filePath(relative); }
    // Held by pointer so that init() can replace it: the assignment destroys the former
    // QTemporaryDir, which removes its tree from disk.
    std::unique_ptr<QTemporaryDir> m_scratch;
    QDir m_dir;
};

void TestDraftDirDelete::initTestCase()
{
    QVERIFY(VeskAIDBDatabase::construct(testsupport::testHome() + QStringLiteral("/draftdirs.db")));
}

void TestDraftDirDelete::init()
{
    m_scratch = std::make_unique<QTemporaryDir>(testsupport::testHome() + QStringLiteral("/draftXXXXXX"));
    QVERIFY(m_scratch->isValid());
    m_dir = QDir(m_scratch->path());
    appglobal.draftdir = at(QStringLiteral("root"));
    touch(at(QStringLiteral("root/subtitle/") + kHex + QStringLiteral("/asr_subtitle.srt")));
    touch(at(QStringLiteral("root/audio/notes/keep.txt")));
    touch(at(QStringLiteral("root/videos/") + kHex.toUpper() + QStringLiteral("/keep.txt")));
    touch(at(QStringLiteral("root/audio/") + kOtherHex));  // a file, not a folder
    touch(at(QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt")));
    QVERIFY(QFile::link(at(QStringLiteral("outside/") + kHex), at(QStringLiteral("root/videos/") + kOtherHex)));
    touch(at(QStringLiteral("root/videos/") + kVideo + QStringLiteral("/keep.txt")));
    touch(at(QStringLiteral("root/subtitle/") + kOldFolder + QStringLiteral("/keep.txt")));
    touch(at(QStringLiteral("root/subtitle/") + kNobodys + QStringLiteral("/keep.txt")));
    // Each section folder goes with one table: root/subtitle with subtitles, root/videos with
    // videos, and root/audio with dubs. No dubbing row is stored here.
    storeRow(db_schema::subtitles, kHex, at(QStringLiteral("root/subtitle/") + kHex));
    storeRow(db_schema::videos, kVideo, at(QStringLiteral("root/videos/") + kVideo));
    storeRow(db_schema::subtitles, kOldDraft, at(QStringLiteral("root/subtitle/") + kOldFolder));
}

void TestDraftDirDelete::cleanup()
{
    appglobal.draftdir.clear();
    DbDatabse().clear_all_videos();
    DbDatabse().clear_all_subtitles();
    DbDatabse().clear_all_dubs();
    QVERIFY(DbDatabse().get_video().isEmpty() && DbDatabse().get_subtitle().isEmpty() && DbDatabse().get_dub().isEmpty());
}

void TestDraftDirDelete::onlyProgramDraftFoldersInsideTheRootGo_data()
{
    // A crafted record: its folder (relative to the scratch folder) and its id.
    QTest::addColumn<QString>("draftdir");
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("folder");  // what goes when it is removed
    const QString own = QStringLiteral("root/subtitle/") + kHex;
    const QString video = QStringLiteral("root/videos/") + kVideo;
    const QString old = QStringLiteral("root/subtitle/") + kOldFolder;
    const QString nobodys = QStringLiteral("root/subtitle/") + kNobodys;
    const QString &subs = db_schema::subtitles;
    // The folder's name equals the id, yet the subtitle table does not go with the videos section.
    // Two rows further down the same path and id pass with the videos table.
    QTest::newRow("a video draft's folder named by a subtitle record of its id")
        << video << kVideo << subs << false << video;
    QTest::newRow("a video draft's folder named by a dubbing record") << video << kVideo << db_schema::dubs << false
                                                                      << video;
    QTest::newRow("a video draft's own folder") << video << kVideo << db_schema::videos << true << video;
    QTest::newRow("the subtitle folder in another section's table") << own << kHex << db_schema::videos << false
                                                                    << own;
    QTest::newRow("no table") << own << kHex << QString() << false << own;
    // Folder name and id differ here, and the stored draftdir makes the match. With kNewDraft in
    // the next row the same folder is refused, because the record of kOldDraft still names it.
    QTest::newRow("an old draft's folder, named by it alone") << old << kOldDraft << subs << true << old;
    QTest::newRow("an old draft's folder named by another record") << old << kNewDraft << subs << false << old;
    // A folder claimed by no record may go even though its name is not the asking id; table and
    // section agree here.
    QTest::newRow("a folder no record names") << nobodys << kNewDraft << subs << true << nobodys;
    QTest::newRow("an old draft's folder in its section named by another section")
        << old << kOldDraft << db_schema::dubs << false << old;
    QTest::newRow("another draft's folder by id") << video << kNewDraft << db_schema::videos << false << video;
    QTest::newRow("the draft's own folder") << QStringLiteral("root/subtitle/") + kHex << kHex << subs << true << own;
    QTest::newRow("written with a trailing slash") << QStringLiteral("root/subtitle/") + kHex + "/" << kHex << subs << true << own;
    QTest::newRow("another draft's folder") << QStringLiteral("root/subtitle/") + kHex << kOtherHex << subs << false << own;
    QTest::newRow("no id") << QStringLiteral("root/subtitle/") + kHex << QString() << subs << false << own;
    // From here to the last row the id equals the path's last part, so a match of name and id
    // cannot decide; every one of these requests must still be refused.
    QTest::newRow("the root") << QStringLiteral("root") << QStringLiteral("root") << subs << false << own;
    QTest::newRow("a section folder") << QStringLiteral("root/subtitle") << QStringLiteral("subtitle") << subs << false << own;
    QTest::newRow("another name") << QStringLiteral("root/audio/notes") << QStringLiteral("notes") << subs << false << own;
    QTest::newRow("upper-case digits") << QStringLiteral("root/videos/") + kHex.toUpper() << kHex.toUpper() << subs << false << own;
    QTest::newRow("a file") << QStringLiteral("root/audio/") + kOtherHex << kOtherHex << subs << false << own;
    QTest::newRow("outside the root") << QStringLiteral("outside/") + kHex << kHex << subs << false << own;
    // The two ".." climb from root/subtitle to the scratch folder, so the path ends at outside/
    // plus kHex although its text begins with the root.
    QTest::newRow("climbing out") << QStringLiteral("root/subtitle/../../outside/") + kHex << kHex << subs << false << own;
    QTest::newRow("a link leading out") << QStringLiteral("root/videos/") + kOtherHex << kOtherHex << subs << false << own;
}

// Asks the same question of three functions, which must agree. delete_draft_dir() comes last
// because after it the folder that the other two judge is gone.
void TestDraftDirDelete::onlyProgramDraftFoldersInsideTheRootGo()
{
    QFETCH(QString, draftdir);
    QFETCH(QString, vid);
    QFETCH(QString, table);
    QFETCH(bool, removed);
    QFETCH(QString, folder);
    const QString path = at(draftdir);
    QCOMPARE(utool::own_draft_dir(path, vid, table).has_value(), removed);
    QCOMPARE(utool::open_draft_dir(path, vid, table), removed);
    QCOMPARE(utool::delete_draft_dir(path, vid, table), removed);
    QCOMPARE(QFileInfo::exists(at(folder)), !removed);
    // Whatever was asked, nothing else is touched.
    for (const QString &kept : {QStringLiteral("root/audio/notes/keep.txt"),
                                QStringLiteral("root/videos/") + kHex.toUpper() + QStringLiteral("/keep.txt"),
                                QStringLiteral("root/audio/") + kOtherHex,
                                QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt")})
        QVERIFY2(QFileInfo::exists(at(kept)), qPrintable(kept));
    // isSymLink() looks at the link itself, where exists() would follow it and report on the
    // target.
    QVERIFY(QFileInfo(at(QStringLiteral("root/videos/") + kOtherHex)).isSymLink());
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle"))));
    for (const QString &other : {QStringLiteral("root/subtitle/") + kHex, QStringLiteral("root/videos/") + kVideo,
                                 QStringLiteral("root/subtitle/") + kOldFolder,
                                 QStringLiteral("root/subtitle/") + kNobodys})
        if (other != folder)
            QVERIFY2(QFileInfo::exists(at(other)), qPrintable(other));
}

// The setting names the root through rootlink while the request uses the real path. As text,
// root/subtitle/ plus kHex does not begin with rootlink, so a comparison of plain strings would
// refuse a folder that does lie in the root.
void TestDraftDirDelete::rootReachedThroughALink()
{
    QVERIFY(QFile::link(at(QStringLiteral("root")), at(QStringLiteral("rootlink"))));
    appglobal.draftdir = at(QStringLiteral("rootlink"));
    QVERIFY(utool::delete_draft_dir(at(QStringLiteral("root/subtitle/")) + kHex, kHex, db_schema::subtitles));
    QVERIFY(!QFileInfo::exists(at(QStringLiteral("root/subtitle/")) + kHex));
}

// Path, id and table are those of "the draft's own folder", a row that is accepted while a root is
// set; the empty root alone turns the answer to no. An empty path must be refused too, as QDir
// reads it as the working folder.
void TestDraftDirDelete::noRootNoDelete()
{
    appglobal.draftdir.clear();
    QVERIFY(!utool::delete_draft_dir(at(QStringLiteral("root/subtitle/")) + kHex, kHex, db_schema::subtitles));
    QVERIFY(!utool::delete_draft_dir(QString(), kHex, db_schema::subtitles));
    QVERIFY(!utool::open_draft_dir(QString(), kHex, db_schema::subtitles));
    QVERIFY(!utool::open_draft_dir(at(QStringLiteral("root/subtitle/")) + kHex, kHex, db_schema::subtitles));
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle/")) + kHex));
}

// The folder must itself pass as a draft folder before the file inside it counts, so the rows
// named "a crafted folder" are refused although each file does lie in the folder given.
void TestDraftDirDelete::onlyFilesInsideTheirDraftFolderGo_data()
{
    // Both the folder and the file come from a record; paths are relative to the scratch folder.
    QTest::addColumn<QString>("draftdir");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("removed");
    const QString draft = QStringLiteral("root/subtitle/") + kHex;
    const QString own = draft + QStringLiteral("/asr_subtitle.srt");
    const QString outside = QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt");
    QTest::newRow("the draft's own file") << draft << own << true;
    QTest::newRow("a file outside the draft") << draft << outside << false;
    QTest::newRow("climbing out of the draft") << draft << draft + QStringLiteral("/../../../") + outside << false;
    QTest::newRow("a crafted folder: outside") << QStringLiteral("outside/") + kHex << outside << false;
    QTest::newRow("a crafted folder: the root") << QStringLiteral("root") << QStringLiteral("root/audio/notes/keep.txt") << false;
    QTest::newRow("a crafted folder: a section") << QStringLiteral("root/audio") << QStringLiteral("root/audio/notes/keep.txt") << false;
    QTest::newRow("a crafted folder: another name") << QStringLiteral("root/audio/notes") << QStringLiteral("root/audio/notes/keep.txt") << false;
    QTest::newRow("a crafted folder: a link out") << QStringLiteral("root/videos/") + kOtherHex
                                                  << QStringLiteral("root/videos/") + kOtherHex + QStringLiteral("/keep.txt") << false;
    QTest::newRow("a link inside leading out") << draft << draft + QStringLiteral("/link.txt") << false;
    QTest::newRow("the draft folder itself") << draft << draft << false;
    QTest::newRow("no folder") << QString() << own << false;
}

// The file is judged by removable_draft_file() before delete_draft_file() acts, and both must
// agree. The last check runs for each row, so a file that is missing counts as success even with a
// folder that was refused above.
void TestDraftDirDelete::onlyFilesInsideTheirDraftFolderGo()
{
    QFETCH(QString, draftdir);
    QFETCH(QString, file);
    QFETCH(bool, removed);
    QVERIFY(QFile::link(at(QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt")),
                        at(QStringLiteral("root/subtitle/") + kHex + QStringLiteral("/link.txt"))));
    const QString folder = draftdir.isEmpty() ? QString() : at(draftdir);
    QCOMPARE(utool::removable_draft_file(folder, at(file)).has_value(), removed);
    QCOMPARE(utool::delete_draft_file(folder, at(file)), removed);
    // exists() follows links, so for link.txt this holds only while both the link and its target
    // are still there.
    QCOMPARE(QFileInfo::exists(at(file)), !removed);
    for (const QString &kept : {QStringLiteral("root/audio/notes/keep.txt"), QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt"),
                                QStringLiteral("root/videos/") + kHex.toUpper() + QStringLiteral("/keep.txt")})
        QVERIFY2(QFileInfo::exists(at(kept)), qPrintable(kept));
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle/") + kHex)));
    // A file already gone is no failure.
    QVERIFY(utool::delete_draft_file(folder, at(QStringLiteral("root/subtitle/") + kHex + QStringLiteral("/gone.srt"))));
}

void TestDraftDirDelete::openingMakesOnlyTheDraftsOwnMissingFolder_data()
{
    QTest::addColumn<QString>("draftdir");  // relative to the scratch folder; empty: none named
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("sectionGone");  // the section folder that would hold it is gone too
    // The f digits have no row and no folder, so in the rows using them opening succeeds only by
    // creating the folder.
    const QString gone = QStringLiteral("ffffffffffffffffffffffffffffffff");
    QTest::newRow("its own, gone") << QStringLiteral("root/subtitle/") + gone << gone << db_schema::subtitles << true << false;
    QTest::newRow("its own, gone, in the dubbing section") << QStringLiteral("root/audio/") + gone << gone
                                                           << db_schema::dubs << true << false;
    // The name is not the asking id, but no record claims it, so kNewDraft may have it made again.
    QTest::newRow("an old draft's, gone, named by nobody else") << QStringLiteral("root/subtitle/") + gone << kNewDraft
                                                                << db_schema::subtitles << true << false;
    QTest::newRow("no folder named") << QString() << gone << db_schema::subtitles << false << false;
    QTest::newRow("gone, in another section's folder") << QStringLiteral("root/videos/") + gone << gone
                                                       << db_schema::subtitles << false << false;
    // No such folder exists in the subtitle section, yet the name is the id of a stored video
    // draft, and kNewDraft may not have it made.
    QTest::newRow("gone, the video draft's folder name") << QStringLiteral("root/subtitle/") + kVideo << kNewDraft
                                                         << db_schema::subtitles << false << false;
    QTest::newRow("gone, outside the root") << QStringLiteral("outside/") + gone << gone << db_schema::subtitles
                                            << false << false;
    QTest::newRow("gone, not a draft's name") << QStringLiteral("root/subtitle/notes") << QStringLiteral("notes")
                                              << db_schema::subtitles << false << false;
    QTest::newRow("gone, in a folder that is no section") << QStringLiteral("root/nosuch/") + gone << gone << db_schema::subtitles
                                            << false << false;
    // Both levels are missing here, root/audio and the draft folder in it, and opening has to make
    // the two.
    QTest::newRow("its own, gone with its section") << QStringLiteral("root/audio/") + gone << gone << db_schema::dubs
                                                   << true << true;
    QTest::newRow("gone with its section, another table's section")
        << QStringLiteral("root/videos/") + gone << gone << db_schema::subtitles << false << true;
    QTest::newRow("gone with its section, outside the root") << QStringLiteral("outside/audio/") + gone << gone
                                                             << db_schema::dubs << false << true;
}

void TestDraftDirDelete::openingMakesOnlyTheDraftsOwnMissingFolder()
{
    QFETCH(QString, draftdir);
    QFETCH(QString, vid);
    QFETCH(QString, table);
    QFETCH(bool, opened);
    QFETCH(bool, sectionGone);
    const QString path = draftdir.isEmpty() ? QString() : at(draftdir);
    // Used only in rows with sectionGone set. Such a row must name a folder: an empty path would
    // make this empty, and QDir takes that for the working folder, which the removal below would
    // then delete.
    const QString section = QFileInfo(path).absolutePath();
    if (sectionGone)
        QVERIFY(QDir(section).removeRecursively());
    QCOMPARE(utool::open_draft_dir(path, vid, table), opened);
    // The section is made again along with an accepted draft folder; a refused request must not
    // leave even the section behind.
    if (sectionGone)
        QCOMPARE(QFileInfo(section).isDir(), opened);
    QCOMPARE(QFileInfo(path).isDir(), opened);
    if (opened)  // made again, it is the draft's own and goes with it
        QVERIFY(utool::delete_draft_dir(path, vid, table));
    QVERIFY(!QFileInfo::exists(at(QStringLiteral("root/nosuch"))));
}

// Here a folder is given as section name and folder name, without a path, and the answer comes
// from the records: the b digits count as recorded although init() makes no folder of that name.
void TestDraftDirDelete::aFolderIsRecordedByItsOwnSectionsRecords_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("by its id") << "subtitle" << kHex << true;
    QTest::newRow("by an older record's folder") << "subtitle" << kOldFolder << true;
    QTest::newRow("by an id, as a folder so named is its draft's own") << "subtitle" << kOldDraft << true;
    QTest::newRow("no record") << "subtitle" << kNobodys << false;
    QTest::newRow("another section's record") << "audio" << kHex << false;
    QTest::newRow("video section") << "videos" << kVideo << true;
    QTest::newRow("no such section") << "elsewhere" << kHex << false;
}

void TestDraftDirDelete::aFolderIsRecordedByItsOwnSectionsRecords()
{
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(bool, recorded);
    QCOMPARE(utool::draft_named_by_record(section, name), recorded);
}

QTEST_GUILESS_MAIN(TestDraftDirDelete)
#include "tst_draftdirdelete.moc"
