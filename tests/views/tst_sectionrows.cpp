/*
 * Exercises the single rows of the draft list: deleting a draft, following changes to it and
 * opening it. Most tests store drafts for a section, build its home, find a row by its object name
 * and click it or call on_delete(). The two tests for dubbing labels and names build a
 * DubRecordItem on its own, without a home. Confirmations and dialogs are answered by fakes that
 * are installed for a scope, so no test waits for a user. Deleted rows go away through deferred
 * deletion, so runDeferredDeletes() has to run before a test can check whether a row still exists.
 */
#include "component/section/sectionrecorditem.h"
#include "config/resourcesrc.h"
#include "support/flowdialogs.h"
#include "support/seamfakes.h"
#include "views/dubs/dubrecorditem.h"
#include "views/sectionfixture.h"

#include "kit/infobar.h"

#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace sectionfixture;

namespace {

constexpr double kNow = 1700000000;

// Returns null when the home has no row for the vid. The name must match the one a row gets,
// "RecordItem_" plus the vid.
SectionRecordItem *rowOf(const SectionHomeView &home, const QString &vid)
{
    return home.findChild<SectionRecordItem *>(QStringLiteral("RecordItem_") + vid);
}

// Puts a file into a draft folder, so that deleting the folder has to cope with content. The path
// is returned even if the file could not be written; tests that expect the file to survive then
// fail on their exists check.
QString fileIn(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("asr_subtitle.srt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("1\n");
    return path;
}

}  // namespace

class TestSectionRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    void init();
    void cleanup();
    void deleting_data();
    void deleting();
    void markupInNamesShowsAsTyped_data() { addSectionRows(); }
    void markupInNamesShowsAsTyped();
    void failedTableDeleteKeepsTheFolder_data() { addSectionRows(); }
    void failedTableDeleteKeepsTheFolder();
    void foreignFoldersStay_data() { addSectionRows(); }
    void foreignFoldersStay();
    void followsStoredChanges_data() { addSectionRows(); }
    void followsStoredChanges();
    void opening_data() { addSectionRows(); }
    void opening();
    void dubDeleteLabel_data();
    void dubDeleteLabel();
    void dubTextDraftNameOpensIt();

private:
    // Shared by all tests and restarted for each row. The toast checks compare the whole list, so
    // they depend on it being empty at the start.
    Environment m_env;
};

void TestSectionRows::init()
{
    m_env.begin(kNow);
}

void TestSectionRows::cleanup()
{
    m_env.end();
}

// Three cases for each section: a plain confirmed delete, one whose record has no title, and a
// cancelled one.
void TestSectionRows::deleting_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("withTitle");
    for (int i = 0; i < sections().size(); ++i) {
        const QByteArray name = sections().at(i).name.toUtf8();
        QTest::addRow("%s, confirmed", name.constData()) << i << true << true;
        QTest::addRow("%s, no title", name.constData()) << i << true << false;
        QTest::addRow("%s, cancelled", name.constData()) << i << false << true;
    }
}

// Clicks the delete button of one row and checks everything the answer should change or leave: the
// row, the record, the folder, the list, the count and the toast. A second draft, "keep", shows
// that only the chosen one goes.
void TestSectionRows::deleting()
{
    QFETCH(int, section);
    QFETCH(bool, confirm);
    QFETCH(bool, withTitle);
    const Section &s = sections().at(section);
    const QString folder = Environment::draftFolder(s);
    fileIn(folder);
    Environment::storeDraft(s, QStringLiteral("keep"));
    const QString del = Environment::storeDraft(s, QStringLiteral("del"), folder);
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    // A QPointer turns null when the row is destroyed, so it can be tested after the delete, where
    // a plain pointer would dangle.
    QPointer<SectionRecordItem> row = rowOf(*home, del);
    QVERIFY(row);
    // Removes the title from the row's own map, which is where the toast text is taken from. The
    // stored record keeps its title.
    if (!withTitle)
        row->item.remove(QStringLiteral("title"));

    seamfakes::AnsweringMessageSink sink(confirm ? 1 : 0);
    const ScopedMessageSink scope(sink);
    QTest::mouseClick(formPart<QWidget>(*row, "TransparentToolButton"), Qt::LeftButton);
    QCOMPARE(sink.title, QStringLiteral("确认删除"));
    // The question names the file, while the toast further down names the title "talk del", or 内容
    // when there is none.
    QCOMPARE(sink.content, QStringLiteral("del.mp4"));
    QCOMPARE(sink.yes, QStringLiteral("确定"));
    QCOMPARE(sink.cancel, QStringLiteral("取消"));
    QVERIFY(sink.danger);
    // Runs for the cancelled case too: a row that is still there afterwards was not merely waiting
    // to be deleted.
    runDeferredDeletes();
    if (!confirm) {
        QVERIFY(row);
        QVERIFY(s.table().get(del));
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(m_env.toasts().isEmpty());
        return;
    }
    QVERIFY(!row);
    QVERIFY(!s.table().get(del));
    QVERIFY(s.table().get(QStringLiteral("keep")));
    QCOMPARE(listEntries(*home), (QStringList{"keep", "|"}));
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（1）"));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(m_env.toasts(), QStringList{withTitle ? QStringLiteral("talk del 已删除") : QStringLiteral("内容 已删除")});
}

// A file name and a title are outside text: the confirmation and the toast show them as typed,
// with no live link or image.
void TestSectionRows::markupInNamesShowsAsTyped()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    const QString del = Environment::storeDraft(s, QStringLiteral("del"), Environment::draftFolder(s));
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    SectionRecordItem *row = rowOf(*home, del);
    QVERIFY(row);
    const QString title = QStringLiteral("<a href='https://x/'>CLICK</a><img src=/local.png>");
    // Changes only the map in the row, not the table: the question and the toast are built from
    // that map.
    row->item.insert(QStringLiteral("title"), title);
    row->item.insert(QStringLiteral("base_name"), QStringLiteral("<b>名.mp4"));
    seamfakes::AnsweringMessageSink sink(1);
    const ScopedMessageSink scope(sink);
    row->on_delete();
    QCOMPARE(sink.content, QStringLiteral("<b>名.mp4"));
    QCOMPARE(sink.format, Qt::PlainText);
    QCOMPARE(m_env.toasts(), QStringList{title + QStringLiteral(" 已删除")});
    for (const kit::InfoBar *bar : m_env.window->findChildren<kit::InfoBar *>()) {
        // A QLabel defaults to Qt::AutoText, which renders text that looks like markup as rich
        // text. Each label in the bar must therefore be set to plain text explicitly.
        for (const QLabel *label : bar->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    runDeferredDeletes();
}

// The table is asked first and the folder is removed only after it agrees. In the other order a
// refused delete would leave a record whose files are gone.
void TestSectionRows::failedTableDeleteKeepsTheFolder()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    const QString folder = Environment::draftFolder(s);
    const QString file = fileIn(folder);
    const QString stuck = Environment::storeDraft(s, QStringLiteral("stuck"), folder);
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    m_env.refuseWrites(s.table(), QStringLiteral("DELETE"));

    seamfakes::AnsweringMessageSink sink(1);
    const ScopedMessageSink scope(sink);
    rowOf(*home, stuck)->on_delete();
    runDeferredDeletes();
    // The record stays, so its folder stays with it; no success is claimed.
    QVERIFY(s.table().get(stuck));
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(m_env.toasts(), QStringList{"删除记录失败，请重启软件或联系客服。"});
    // Only the stretch is left: the row leaves the list even though the table kept the record.
    QCOMPARE(listEntries(*home), QStringList{"|"});
}

// Crafted records: one names a draft-like folder outside the draft root, one another draft's own
// folder. Deleting them deletes the records only.
void TestSectionRows::foreignFoldersStay()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    // The folder has a name of 32 hex digits, so its name alone does not give it away; what sets
    // it apart is its place outside the draft root.
    const QString outside = QDir(testsupport::testHome()).filePath(QStringLiteral("elsewhere/0123456789abcdef0123456789abcdef"));
    QVERIFY(QDir().mkpath(outside));
    const QString file = fileIn(outside);
    Environment::storeRecord(s, QStringLiteral("out"), QStringLiteral("out"), outside);
    const QString other = Environment::draftFolder(s);
    const QString otherFile = fileIn(other);
    const QString otherVid = Environment::storeDraft(s, QStringLiteral("other"), other);
    // Claims the folder of otherVid under a different vid, so the record and the folder do not
    // belong together.
    Environment::storeRecord(s, QStringLiteral("fedcba9876543210fedcba9876543210"), QStringLiteral("taker"), other);
    // Another section's draft, named by a record of this section under its id.
    const Section &foreign = sections().at((section + 1) % sections().size());
    const QString theirs = Environment::draftFolder(foreign);
    const QString theirFile = fileIn(theirs);
    const QString theirVid = Environment::storeDraft(foreign, QStringLiteral("theirs"), theirs);
    // Here the vid does match the folder's draft, but that draft is in another section's table. A
    // matching id alone must not be enough to delete the folder.
    Environment::storeRecord(s, theirVid, QStringLiteral("cross"), theirs);
    std::unique_ptr<SectionHomeView> home(s.makeHome());

    seamfakes::AnsweringMessageSink sink(1);
    const ScopedMessageSink scope(sink);
    for (const QString &vid : {QStringLiteral("out"), QStringLiteral("fedcba9876543210fedcba9876543210"), theirVid}) {
        rowOf(*home, vid)->on_delete();
        // The record itself goes in all three cases, whatever becomes of the folder it names.
        QVERIFY(!s.table().get(vid));
    }
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(otherFile));
    QVERIFY(s.table().get(otherVid));
    QVERIFY(QFileInfo::exists(theirFile));
    // The same id existed in both tables, and only the record in this section's table may be
    // deleted.
    QVERIFY(foreign.table().get(theirVid));
    runDeferredDeletes();
    // The deletes have left this folder in place, so the test removes it itself.
    QDir(outside).removeRecursively();
}

// Checks the whole way of a change: the request goes to the home, which stores it and broadcasts
// it, and the row with that vid redraws its labels. The second row hears the same broadcast and
// must ignore it.
void TestSectionRows::followsStoredChanges()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    // Both drafts are 30 seconds old, which the age label shows as 刚刚.
    Environment::storeDraft(s, QStringLiteral("r1"), QString(), qint64(kNow) - 30);
    Environment::storeDraft(s, QStringLiteral("r2"), QString(), qint64(kNow) - 30);
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    SectionRecordItem *row = rowOf(*home, QStringLiteral("r1"));
    SectionRecordItem *other = rowOf(*home, QStringLiteral("r2"));
    // Gives the name, the age and the status of a row, in that order.
    const auto texts = [](const RecordItem &r) {
        return QStringList{formPart<QLabel>(r, "BodyLabel")->text(), formPart<QLabel>(r, "BodyLabel_3")->text(),
                           formPart<QLabel>(r, "BodyLabel_2")->text()};
    };
    const QStringList before = texts(*row);
    QCOMPARE(before, (QStringList{"r1.mp4", "刚刚", "未完成"}));

    // Through the home page, as an editor reports them.
    emit s.bus->up_home_dbdata(QStringLiteral("r1"), QStringLiteral("status"), 1);
    // 2 * 3600 = 7200 seconds before kNow, shown as 2小时前.
    emit s.bus->up_home_dbdata(QStringLiteral("r1"), QStringLiteral("add_time"), qint64(kNow) - 2 * 3600);
    // The name on the row comes out of the info JSON, so storing a new info with another base_name
    // renames the row.
    const QString info = QString::fromUtf8(
        ojson::dumps(ojson::Value::object({{"base_name", "renamed.mp4"}, {"md5", "r1"}}), false));
    emit s.bus->up_home_dbdata(QStringLiteral("r1"), QStringLiteral("info"), info);
    QCOMPARE(texts(*row), (QStringList{"renamed.mp4", "2小时前", "已完成"}));
    QCOMPARE(texts(*other), (QStringList{"r2.mp4", "刚刚", "未完成"}));
    // What the table reads back now is what the row shows.
    QCOMPARE(s.table().get(QStringLiteral("r1"))->value("base_name").toString(), QStringLiteral("renamed.mp4"));
}

// The button and a double click on the row both ask for the draft to be opened, once each, by
// sending the row's whole map over the bus.
void TestSectionRows::opening()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    Environment::storeDraft(s, QStringLiteral("o1"));
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QSignalSpy opened(s.bus, &SectionSignalBus::opentoedit);
    SectionRecordItem *row = rowOf(*home, QStringLiteral("o1"));
    QTest::mouseClick(formPart<QWidget>(*row, "PushButton"), Qt::LeftButton);
    QTest::mouseDClick(row, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.first().first().toMap(), row->item);

    // Without the engine a media tool's draft offers the download dialog first, and nothing opens
    // while the engine stays missing.
    row->item.insert(QStringLiteral("flow_name"), QStringLiteral("media_to_srt"));
    // Here false is the state in which the engine counts as missing.
    appglobal.serviceisdown = false;
    AnsweringFlowDialogs dialogs;
    const ScopedDialogRunner scope(dialogs);
    QTest::mouseClick(formPart<QWidget>(*row, "PushButton"), Qt::LeftButton);
    QCOMPARE(dialogs.opened, QStringList{"modeldownWidget"});
    // Still the two from before: after the dialog the draft is not opened.
    QCOMPARE(opened.size(), 2);
}

// The label in the question is the file name for a subtitle draft, and otherwise the start of the
// typed text with two dots after it.
void TestSectionRows::dubDeleteLabel_data()
{
    QTest::addColumn<QString>("base_name");
    QTest::addColumn<QString>("inputtext");
    QTest::addColumn<QString>("label");
    QTest::newRow("subtitle draft") << "lines.srt" << "" << "lines.srt";
    // The dots are added even when nothing was cut off.
    QTest::newRow("two characters") << "" << "你好" << "你好..";
    // The text is cut after 18 characters, so 30 become 18 plus the dots.
    QTest::newRow("30 characters") << "" << QString(30, QChar(0x4e00)) << QString(18, QChar(0x4e00)) + "..";
    // Three characters that take six UTF-16 units, two each; none of the pairs may be split.
    QTest::newRow("beyond the basic plane") << "" << QString::fromUcs4(U"😀😀😀") << QString::fromUcs4(U"😀😀😀") + "..";
    // The whole text, not its first line; the box shows it as written, its break included.
    QTest::newRow("several lines") << "" << "第一行\n第二行内容" << "第一行\n第二行内容..";
}

void TestSectionRows::dubDeleteLabel()
{
    QFETCH(QString, base_name);
    QFETCH(QString, inputtext);
    QFETCH(QString, label);
    DubRecordItem row;
    row.add_data({{"vid", "t"}, {"base_name", base_name}, {"inputtext", inputtext}});
    // Answers no, since only the text of the question is of interest and nothing should be
    // deleted.
    seamfakes::AnsweringMessageSink sink(0);
    const ScopedMessageSink scope(sink);
    row.on_delete();
    QCOMPARE(sink.content, label);
}

void TestSectionRows::dubTextDraftNameOpensIt()
{
    appglobal.serviceisdown = false;  // the name opens a text draft without the engine check
    AnsweringFlowDialogs dialogs;
    const ScopedDialogRunner scope(dialogs);
    QSignalSpy opened(&dubsBus, &SectionSignalBus::opentoedit);
    DubRecordItem text;
    text.add_data({{"vid", "t1"}, {"inputtext", "你好"}, {"flow_name", "text_to_dub"}});
    // Clicks the name label and not the open button. For a text draft, which has no file to
    // reveal, the name opens the draft.
    QTest::mouseClick(formPart<QWidget>(text, "BodyLabel"), Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY(dialogs.opened.isEmpty());

    // A subtitle draft's name reveals its file instead of opening it.
    DubRecordItem subtitle;
    subtitle.add_data({{"vid", "s1"}, {"base_name", "a.srt"}, {"file_path", "/nowhere/a.srt"}, {"flow_name", "srt_to_dub"}});
    QTest::mouseClick(formPart<QWidget>(subtitle, "BodyLabel"), Qt::LeftButton);
    // Unchanged from the text draft above: the spy is the same, so a second opening would have
    // made it 2.
    QCOMPARE(opened.size(), 1);
}

QTEST_MAIN(TestSectionRows)
#include "tst_sectionrows.moc"
