/*
 * Fixes the rules by which utool chooses the engine folder, makes draft folders and remembers the
 * last used folder. Before each test init() empties the settings, resets part of appglobal, and
 * gives the test function its own working folder. A test then stores a root or lays out files,
 * calls up_service_path(), and compares appglobal, the settings and the captured messages.
 * Together the cases show the order of choice: an engine in the working folder comes before a
 * stored root, and a stored root before the data folder.
 */
#include "config/appglobal.h"
#include "support/testsupport.h"
#include "utils/media/folders.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void validatePathStrict_data();
    void validatePathStrict();
    void unchosenRootIsTheDataFolder();
    void storedRootIsUsedAndDefaultsPublished();
    void versionFileMarksEngineInstalled();
    void portableCopyUsesWorkingFolder();
    void automaticRootOutsideEngineCharactersFails();
    void portableCopyWinsOverUnfitAutomaticRoot();
    void unwritableRootFailsAndForgetsIt();
    void draftFoldersAreNewAndEmpty();
    void draftFolderThatCannotBeMadeIsNotReturned();
    void lastPath_data();
    void lastPath();

private:
    QTemporaryDir dir{testsupport::testHome() + "/foldersXXXXXX"};
    QString savedCwd;
    // Failure texts received from the notifier since init(); an empty list means the user was told
    // nothing.
    QStringList shown;
};

void TestFolders::init()
{
    RegWindowSettings.clearSettings();
    // Assigned anew each time because some tests replace or clear it. The folder itself is not
    // created here.
    appglobal.APPDATA = dir.filePath("data/VeskAI");
    // appglobal outlives a single test, so without this reset a true value could be left over from
    // an earlier one.
    appglobal.serviceisdown = false;
    savedCwd = QDir::currentPath();
    // An engine found in the working folder changes the outcome, so each test function gets a
    // folder of its own. The rows of a table-driven test share one.
    const QString cwd = dir.filePath(QStringLiteral("cwd_") + QTest::currentTestFunction());
    QDir().mkpath(cwd);
    QDir::setCurrent(cwd);
    shown.clear();
    // Replaces the way failures reach the user by a list that tests can compare.
    utool::set_folder_failure_notifier([this](const QString &text) { shown << text; });
}

void TestFolders::cleanup()
{
    // Qt Test calls this after a failed test too, so the working folder is restored in either
    // case.
    QDir::setCurrent(savedCwd);
}

void TestFolders::validatePathStrict_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("detail");
    QTest::newRow("empty") << "" << true << QStringLiteral("路径合法");
    // Letters, digits, underscore, hyphen and dot all pass; the slashes only separate the pieces.
    QTest::newRow("plain") << "/opt/vesk_ai-1.0/models/asr.gguf" << true << QStringLiteral("路径合法");
    QTest::newRow("space") << "/home/me/My Models/x" << false << "My Models";
    QTest::newRow("chinese") << QStringLiteral("/home/张三/x") << false << QStringLiteral("张三");
    // The path is cleaned before its pieces are checked: it becomes /a/b, and the piece that would
    // fail is gone.
    QTest::newRow("dot-dot removed first") << QStringLiteral("/a/张三/../b") << true << QStringLiteral("路径合法");
    QTest::newRow("repeated separators") << "//a///b//" << true << QStringLiteral("路径合法");
    // Both b@d and "c d" would fail, but checking runs from the left and the first one is named.
    QTest::newRow("first failing piece") << "/ok/b@d/c d" << false << "b@d";
}

void TestFolders::validatePathStrict()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, detail);
    // The second value is the fixed success text when the path passes, and otherwise the offending
    // piece alone, not the whole path.
    QCOMPARE(utool::validate_path_strict(path), std::make_pair(ok, detail));
}

// Whatever the volumes, an engine root the user did not choose lies in the data folder: never a
// "VeskAI" at the root of the roomiest volume.
void TestFolders::unchosenRootIsTheDataFolder()
{
    QVERIFY(utool::up_service_path());
    QCOMPARE(appglobal.servicedir, appglobal.APPDATA + "/service");
    QVERIFY(QDir(appglobal.servicedir).exists());
    // The setting holds the root without /service, while servicedir has it appended. Storing the
    // full folder would add /service a second time on the next call.
    QCOMPARE(RegWindowSettings.getValue("servicepath"), QVariant(appglobal.APPDATA));
    QVERIFY(shown.isEmpty());
    // The download dialog's empty folder leaves the choice to the same rule.
    RegWindowSettings.setValue("servicepath", QString());
    QVERIFY(utool::up_service_path());
    QCOMPARE(appglobal.servicedir, appglobal.APPDATA + "/service");
    // No data folder, no engine folder: nothing relative to wherever the program runs.
    RegWindowSettings.clearSettings();
    appglobal.APPDATA.clear();
    QVERIFY(!utool::up_service_path());
    QCOMPARE(shown, QStringList{QStringLiteral("选择的目录无法写入，请重新选择目录")});
    QVERIFY(!QFileInfo::exists("service"));
}

void TestFolders::storedRootIsUsedAndDefaultsPublished()
{
    const QString root = dir.filePath("engine_root");
    RegWindowSettings.setValue("servicepath", root);
    QVERIFY(utool::up_service_path());
    QCOMPARE(appglobal.servicedir, root + "/service");
    QVERIFY(QDir(appglobal.servicedir).exists());
    // The path of the version file is published although no such file exists yet. Its absence is
    // why serviceisdown stays false.
    QCOMPARE(appglobal.servicversion, root + "/service/veskversion.ini");
    QVERIFY(!appglobal.serviceisdown);
    QCOMPARE(appglobal.staticdir, appglobal.APPDATA + "/static");
    QCOMPARE(appglobal.draftdir, appglobal.APPDATA + "/draft");
    QVERIFY(QDir(appglobal.staticdir).exists() && QDir(appglobal.draftdir).exists());
    // The desktop is only a default held in memory. It is not written to the settings, so a stored
    // last_path still means that a folder was really used.
    QCOMPARE(appglobal.last_path.value_or(""), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QVERIFY(!RegWindowSettings.getValue("last_path").isValid());
    const QString outputs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/VeskAI";
    QCOMPARE(RegWindowSettings.getValue("outputs"), QVariant(outputs));
    QCOMPARE(appglobal.outputs, outputs);
    // The output folder is recorded in the settings and appglobal but not created, unlike the
    // static and draft folders above.
    QVERIFY(!QFileInfo::exists(outputs));
    QCOMPARE(RegWindowSettings.getValue("servicepath"), QVariant(root));
    QVERIFY(!appglobal.app_is_install);
    QVERIFY(shown.isEmpty());
}

void TestFolders::versionFileMarksEngineInstalled()
{
    const QString root = dir.filePath("installed_root");
    QDir().mkpath(root + "/service");
    QFile f(root + "/service/veskversion.ini");
    // The file is opened and closed without a write: its presence alone marks the engine as
    // installed, whatever it contains.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    RegWindowSettings.setValue("servicepath", root);
    QVERIFY(utool::up_service_path());
    QVERIFY(appglobal.serviceisdown);
}

void TestFolders::portableCopyUsesWorkingFolder()
{
    // Relative paths here fall in the working folder that init() made for this test.
    QDir().mkpath("service");
    QFile f("service/veskversion.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The absolutePath() of a folder's own QFileInfo is its parent, so unins000 lies one level
    // above the working folder. That level is the temporary folder shared by all the tests, which
    // is why the file is removed at the end.
    QFile unins(QFileInfo(QDir::currentPath()).absolutePath() + "/unins000");
    QVERIFY(unins.open(QIODevice::WriteOnly));
    unins.close();
    RegWindowSettings.setValue("servicepath", dir.filePath("elsewhere"));
    QVERIFY(utool::up_service_path());
    QCOMPARE(appglobal.servicedir, QDir::currentPath() + "/service");
    // The stored root named another folder; the portable one replaces it in the settings as well
    // as in appglobal.
    QCOMPARE(RegWindowSettings.getValue("servicepath"), QVariant(QDir::currentPath()));
    QVERIFY(appglobal.app_is_install);
    QVERIFY(unins.remove());
}

void TestFolders::automaticRootOutsideEngineCharactersFails()
{
    appglobal.APPDATA = dir.filePath(QStringLiteral("数据/VeskAI"));
    // The folder is made beforehand, so it exists and can be written: only the characters of its
    // name are left to make it fail. The message is the same as for a folder that cannot be
    // written.
    QVERIFY(QDir().mkpath(appglobal.APPDATA));
    QVERIFY(!utool::up_service_path());
    QCOMPARE(shown, QStringList{QStringLiteral("选择的目录无法写入，请重新选择目录")});
    QVERIFY(!RegWindowSettings.getValue("servicepath").isValid());
}

void TestFolders::portableCopyWinsOverUnfitAutomaticRoot()
{
    // No stored root and a data folder the engine could not use: the portable engine is still found.
    appglobal.APPDATA = dir.filePath(QStringLiteral("数据/VeskAI"));
    QVERIFY(QDir().mkpath(appglobal.APPDATA));
    QDir().mkpath("service");
    QFile f("service/veskversion.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The data folder alone would make this call fail. The version file in the working folder
    // turns that into success, and no message is shown.
    QVERIFY(utool::up_service_path());
    QVERIFY(shown.isEmpty());
    QCOMPARE(appglobal.servicedir, QDir::currentPath() + "/service");
    QCOMPARE(RegWindowSettings.getValue("servicepath"), QVariant(QDir::currentPath()));
}

void TestFolders::unwritableRootFailsAndForgetsIt()
{
    // A plain file where a folder is needed cannot be made into one, whatever our rights.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RegWindowSettings.setValue("servicepath", dir.filePath("blocker/root"));
    QVERIFY(!utool::up_service_path());
    QCOMPARE(shown, QStringList{QStringLiteral("选择的目录无法写入，请重新选择目录")});
    // The unusable root is dropped from the settings, so the next call is back to having no stored
    // choice and can use the data folder.
    QVERIFY(!RegWindowSettings.getValue("servicepath").isValid());
}

void TestFolders::draftFoldersAreNewAndEmpty()
{
    appglobal.draftdir = dir.filePath("draft");
    // Id128 gives 32 lowercase hexadecimal digits without braces or hyphens, the shape that
    // get_draftdir_path accepts.
    const QString first = QUuid::createUuid().toString(QUuid::Id128);
    const QString second = QUuid::createUuid().toString(QUuid::Id128);
    const QString a = utool::get_draftdir_path("audio", first);
    const QString b = utool::get_draftdir_path("audio", second);
    QVERIFY(a != b);
    for (const QString &p : {a, b}) {
        QVERIFY(QDir(p).exists());
        QVERIFY(QDir(p).isEmpty());
    }
    // The folder is named by the draft's id, so a record's folder is tied to its record.
    QCOMPARE(a, dir.filePath("draft/audio/" + first));
    QCOMPARE(b, dir.filePath("draft/audio/" + second));
    // An id taken already, or one of another shape, gives no folder.
    QCOMPARE(utool::get_draftdir_path("audio", first), QString());
    // Joined to draft/audio this would resolve to draft/escape, outside the folder for its kind.
    QCOMPARE(utool::get_draftdir_path("audio", "../escape"), QString());
    // Uppercase letters are not the accepted shape. An id that happened to hold digits only would
    // be unchanged by toUpper() and be refused as already taken, so the check holds for every id.
    QCOMPARE(utool::get_draftdir_path("audio", first.toUpper()), QString());
}

void TestFolders::draftFolderThatCannotBeMadeIsNotReturned()
{
    QFile blocker(dir.filePath("draftblocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a plain file as the draft folder nothing can be created below it. The empty string
    // tells the caller so, instead of a path that does not exist.
    appglobal.draftdir = blocker.fileName();
    QCOMPARE(utool::get_draftdir_path("audio", QUuid::createUuid().toString(QUuid::Id128)), QString());
}

void TestFolders::lastPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << "/home/me/videos/a.mp4" << "/home/me/videos";
    // A name without a folder gives an empty string, not "." or the working folder.
    QTest::newRow("bare name") << "a.mp4" << "";
    // The root keeps its slash; cutting the text before the last slash would leave nothing.
    QTest::newRow("at root") << "/a.mp4" << "/";
}

void TestFolders::lastPath()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    utool::up_last_path(file);
    // The fallback word tells a value that was never set from one set to the empty string, which
    // the bare name row expects.
    QCOMPARE(appglobal.last_path.value_or("unset"), folder);
    QCOMPARE(RegWindowSettings.getValue("last_path"), QVariant(folder));
}

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
