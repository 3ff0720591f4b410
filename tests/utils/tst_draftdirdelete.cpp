#include "config/appglobal.h"
#include "support/testsupport.h"
#include "utils/media/draftdirdelete.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHex = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kOtherHex = QStringLiteral("fedcba9876543210fedcba9876543210");

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

}  // namespace

class TestDraftDirDelete : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyProgramDraftFoldersInsideTheRootGo_data();
    void onlyProgramDraftFoldersInsideTheRootGo();
    void rootReachedThroughALink();
    void noRootNoDelete();
    void onlyFilesInsideTheirDraftFolderGo_data();
    void onlyFilesInsideTheirDraftFolderGo();

private:
    QString at(const QString &relative) const { return m_dir.filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_scratch;
    QDir m_dir;
};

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
}

void TestDraftDirDelete::cleanup() { appglobal.draftdir.clear(); }

void TestDraftDirDelete::onlyProgramDraftFoldersInsideTheRootGo_data()
{
    // A crafted record: its folder (relative to the scratch folder) and its id.
    QTest::addColumn<QString>("draftdir");
    QTest::addColumn<QString>("vid");
    QTest::addColumn<bool>("removed");
    QTest::newRow("the draft's own folder") << QStringLiteral("root/subtitle/") + kHex << kHex << true;
    QTest::newRow("written with a trailing slash") << QStringLiteral("root/subtitle/") + kHex + "/" << kHex << true;
    QTest::newRow("another draft's folder") << QStringLiteral("root/subtitle/") + kHex << kOtherHex << false;
    QTest::newRow("no id") << QStringLiteral("root/subtitle/") + kHex << QString() << false;
    QTest::newRow("the root") << QStringLiteral("root") << QStringLiteral("root") << false;
    QTest::newRow("a section folder") << QStringLiteral("root/subtitle") << QStringLiteral("subtitle") << false;
    QTest::newRow("another name") << QStringLiteral("root/audio/notes") << QStringLiteral("notes") << false;
    QTest::newRow("upper-case digits") << QStringLiteral("root/videos/") + kHex.toUpper() << kHex.toUpper() << false;
    QTest::newRow("a file") << QStringLiteral("root/audio/") + kOtherHex << kOtherHex << false;
    QTest::newRow("outside the root") << QStringLiteral("outside/") + kHex << kHex << false;
    QTest::newRow("climbing out") << QStringLiteral("root/subtitle/../../outside/") + kHex << kHex << false;
    QTest::newRow("a link leading out") << QStringLiteral("root/videos/") + kOtherHex << kOtherHex << false;
    QTest::newRow("missing") << QStringLiteral("root/subtitle/") + kOtherHex << kOtherHex << false;
}

void TestDraftDirDelete::onlyProgramDraftFoldersInsideTheRootGo()
{
    QFETCH(QString, draftdir);
    QFETCH(QString, vid);
    QFETCH(bool, removed);
    const QString path = at(draftdir);
    QCOMPARE(utool::own_draft_dir(path, vid).has_value(), removed);
    QCOMPARE(utool::draft_dir_allowed(path, vid), removed);
    QCOMPARE(utool::delete_draft_dir(path, vid), removed);
    QCOMPARE(QFileInfo::exists(at(QStringLiteral("root/subtitle/") + kHex)), !removed);
    // Whatever was asked, nothing else is touched.
    for (const QString &kept : {QStringLiteral("root/audio/notes/keep.txt"),
                                QStringLiteral("root/videos/") + kHex.toUpper() + QStringLiteral("/keep.txt"),
                                QStringLiteral("root/audio/") + kOtherHex,
                                QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt")})
        QVERIFY2(QFileInfo::exists(at(kept)), qPrintable(kept));
    QVERIFY(QFileInfo(at(QStringLiteral("root/videos/") + kOtherHex)).isSymLink());
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle"))));
}

void TestDraftDirDelete::rootReachedThroughALink()
{
    QVERIFY(QFile::link(at(QStringLiteral("root")), at(QStringLiteral("rootlink"))));
    appglobal.draftdir = at(QStringLiteral("rootlink"));
    QVERIFY(utool::delete_draft_dir(at(QStringLiteral("root/subtitle/")) + kHex, kHex));
    QVERIFY(!QFileInfo::exists(at(QStringLiteral("root/subtitle/")) + kHex));
}

void TestDraftDirDelete::noRootNoDelete()
{
    appglobal.draftdir.clear();
    QVERIFY(!utool::delete_draft_dir(at(QStringLiteral("root/subtitle/")) + kHex, kHex));
    QVERIFY(!utool::delete_draft_dir(QString(), kHex));
    // A record without a folder reaches nothing, so it may open; one with a folder may not now.
    QVERIFY(utool::draft_dir_allowed(QString(), kHex));
    QVERIFY(!utool::draft_dir_allowed(at(QStringLiteral("root/subtitle/")) + kHex, kHex));
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle/")) + kHex));
}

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
    QCOMPARE(QFileInfo::exists(at(file)), !removed);
    for (const QString &kept : {QStringLiteral("root/audio/notes/keep.txt"), QStringLiteral("outside/") + kHex + QStringLiteral("/keep.txt"),
                                QStringLiteral("root/videos/") + kHex.toUpper() + QStringLiteral("/keep.txt")})
        QVERIFY2(QFileInfo::exists(at(kept)), qPrintable(kept));
    QVERIFY(QFileInfo::exists(at(QStringLiteral("root/subtitle/") + kHex)));
    // A file already gone is no failure.
    QVERIFY(utool::delete_draft_file(folder, at(QStringLiteral("root/subtitle/") + kHex + QStringLiteral("/gone.srt"))));
}

QTEST_GUILESS_MAIN(TestDraftDirDelete)
#include "tst_draftdirdelete.moc"
