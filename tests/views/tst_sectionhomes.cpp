/*
 * Drives the home page of each section in sections(), covering its tool cards, draft list, new
 * drafts, column changes, deleting and clearing. Most tests take a section index from a data row,
 * put drafts into the table, and only then build the home with makeHome(), so that it finds them
 * as it loads. They act on the home through add_db_item, a signal on the section's bus or a mouse
 * click, and compare the list, the count label, the table and the draft folders afterwards. init()
 * and cleanup() bracket each run with one shared Environment at a fixed time. Failure reports go
 * to a list at namespace scope, which init() empties.
 */
#include "component/section/homeitem.h"
#include "component/section/sectionrecorditem.h"
#include "config/failureguard.h"
#include "config/resourcesrc.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "views/sectionfixture.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sectionfixture;

namespace {

// The fraction matters: a new draft must be stored with add_time 1700000000, so the time is cut to
// whole seconds. Rounding would give 1700000001 and fail the test.
constexpr double kNow = 1700000000.75;

// Shared by all tests here, because the handler is a plain function with no object to write into.
QStringList failures;
void recordFailure(const QString &kind, const QString &message, const QString &)
{
    failures << kind + QStringLiteral(": ") + message;
}

// Reads isHidden() and not isVisible(): the homes checked here are never shown, so isVisible()
// would be false for both widgets whatever state the page is in. The list and the empty notice
// must be in opposite states for this to return true.
bool listShown(const SectionHomeView &home)
{
    return !formPart<QWidget>(home, "SingleDirectionScrollArea")->isHidden() && formPart<QWidget>(home, "widget_empty")->isHidden();
}

// What a card hands over for a new draft of the section's first tool.
ojson::Value newDraft(const Section &section, const QString &md5, const QString &draftdir, const QString &file_path)
{
    // The title and base_name differ, which lets a test tell which one ends up as the record's
    // title (it is base_name, "talk.srt"). The md5 becomes the record's vid.
    return ojson::Value::object({{"md5", md5},
                                 {"title", "clean title"},
                                 {"file_path", file_path},
                                 {"base_name", "talk.srt"},
                                 {"draftdir", draftdir},
                                 {"strtime", "00:00"},
                                 {"flowdata", ojson::Value::object({{"flow_name", section.tools.first()},
                                                                    {"flow_title", "卡片"},
                                                                    {"flow_color", "#10B981"}})}});
}

}  // namespace

// Qt Test calls a slot's _data partner first and then the slot once per row, with init() and
// cleanup() around each row. The slots that only need a section share addSectionRows().
class TestSectionHomes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cardsAndTitle_data() { addSectionRows(); }
    void cardsAndTitle();
    void listsTheNewest100_data() { addSectionRows(); }
    void listsTheNewest100();
    void newDraftIsStoredListedAndOpened_data() { addSectionRows(); }
    void newDraftIsStoredListedAndOpened();
    void failedInsertRemovesTheNewFolder_data() { addSectionRows(); }
    void failedInsertRemovesTheNewFolder();
    void changeTriple_data();
    void changeTriple();
    void deletingAndClearing_data() { addSectionRows(); }
    void deletingAndClearing();
    void clearingRemovesEveryDraftsFolder_data() { addSectionRows(); }
    void clearingRemovesEveryDraftsFolder();
    void dubDraftsKeepTheirSubtitle();
    void dubCopyFailureStoresNothing();
    void dubBatchToggle();
    void screenshots();

private:
    // One object for the whole run, begun and ended around each row. Tests such as cardsAndTitle
    // count on finding no drafts after begin().
    Environment m_env;
};

void TestSectionHomes::initTestCase()
{
    registerResources();
    // Stays installed for the whole run, so a failure reported in any test lands in the list.
    setFailureHandler(&recordFailure);
}

void TestSectionHomes::init()
{
    m_env.begin(kNow);
    // Without this, the exact count of 1 in dubCopyFailureStoresNothing would include failures
    // reported by earlier tests.
    failures.clear();
}

void TestSectionHomes::cleanup()
{
    m_env.end();
}

void TestSectionHomes::cardsAndTitle()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    // makeHome() hands over a raw pointer; the unique_ptr destroys the home before cleanup() ends
    // the environment.
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QCOMPARE(home->objectName(), s.homeName);
    QCOMPARE(formPart<QLabel>(*home, "StrongBodyLabel_3")->text(), s.homeTitle);
    QStringList names;
    for (const ojson::Value &card : home->flowlist) {
        names << card.value("flow_name").toString();
        QCOMPARE(card.value("flow_filetype").toString(), s.filetype);
    }
    // Compares order as well as content: the cards must come in the order of the section's tools.
    QCOMPARE(names, s.tools);
    QStringList keys;
    for (const auto &member : home->flowlist.first().members())
        keys << member.first;
    // Pins the exact keys and their order, on the first card alone. The optional keys checked
    // below must therefore be absent from a section's first tool.
    QCOMPARE(keys, (QStringList{"flow_name", "flow_icon", "flow_title", "flow_in", "flow_out", "flow_desc",
                                "flow_formats", "flow_color", "flow_filetype"}));
    // Video dubbing and clipping say outright that they are not previews; dubbing's text card asks for text.
    for (const ojson::Value &card : home->flowlist) {
        const QString tool = card.value("flow_name").toString();
        QCOMPARE(card.contains("flow_yulan"), tool == "video_to_dub" || tool == "video_to_clip");
        // A missing key also reads as false, so this holds for cards without flow_yulan and for
        // the two that carry it with a false value.
        QVERIFY(!card.value("flow_yulan").toBool());
        QCOMPARE(card.contains("flow_inputjson"), tool == "text_to_dub");
    }
    // One card widget per tool, in the first row.
    const auto *grid = formPart<QGridLayout>(*home, "gridLayout");
    for (int i = 0; i < s.tools.size(); ++i)
        QCOMPARE(grid->itemAtPosition(0, i)->widget()->objectName(), s.tools.at(i));
    // With an empty table the page shows the empty notice instead of the list.
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（0）"));
    QVERIFY(!listShown(*home));
    QVERIFY(home->recordlist.isEmpty());
}

// The limit of 100 applies to what a home loads when it is built. A draft added later comes on top
// of that, so the count then goes to 101.
void TestSectionHomes::listsTheNewest100()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    // The number is padded to three digits, v000 to v149. An empty return from storeDraft fails
    // the test at once.
    for (int i = 0; i < 150; ++i)
        QVERIFY(!Environment::storeDraft(s, QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'))).isEmpty());
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QCOMPARE(home->recordlist.size(), 100);
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（100）"));
    const QStringList entries = listEntries(*home);
    // 100 rows plus the closing "|", which is how listEntries writes the stretch below the rows.
    QCOMPARE(entries.size(), 101);
    QCOMPARE(entries.first(), QStringLiteral("v149"));
    // Index 99 is the hundredth newest: 149 - 99 = 50. The drafts v000 to v049 are left out.
    QCOMPARE(entries.at(99), QStringLiteral("v050"));
    QCOMPARE(entries.last(), QStringLiteral("|"));
    QVERIFY(listShown(*home));

    home->add_db_item(newDraft(s, QStringLiteral("fresh"), Environment::draftFolder(s), Environment::subtitleFile("a.srt")));
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（101）"));
    QCOMPARE(listEntries(*home).first(), QStringLiteral("fresh"));
    // Adding a row must go above the existing stretch and not bring a second one.
    QCOMPARE(listEntries(*home).count(QStringLiteral("|")), 1);
}

// Follows one draft from add_db_item to the three places it must reach: the open signal, the list
// and the table.
void TestSectionHomes::newDraftIsStoredListedAndOpened()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QSignalSpy opened(home.get(), &SectionHomeView::open_workflow_stacked);
    const QString folder = Environment::draftFolder(s);
    // An empty object is ignored. The later checks for exactly one record also prove that it left
    // nothing in the list.
    home->add_db_item(ojson::Value::object());
    QCOMPARE(opened.size(), 0);

    home->add_db_item(newDraft(s, QStringLiteral("n1"), folder, Environment::subtitleFile("b.srt")));
    QCOMPARE(opened.size(), 1);
    const QVariantMap record = opened.first().first().toMap();
    // The id comes from the table, so a positive value shows that the insert happened before the
    // signal went out.
    QVERIFY(record.value("id").toLongLong() > 0);
    QCOMPARE(record.value("vid").toString(), QStringLiteral("n1"));
    QCOMPARE(record.value("title").toString(), QStringLiteral("talk.srt"));
    QCOMPARE(record.value("add_time"), QVariant(qint64(1700000000)));
    QCOMPARE(record.value("flow_name").toString(), s.tools.first());
    QCOMPARE(record.value("draftdir").toString(), folder);
    // The card's keys are lifted to the top level of the record, as flow_name above shows, so the
    // nested flowdata is dropped. The status is missing here too, although the column itself holds
    // 0.
    QVERIFY(!record.contains("flowdata"));
    QVERIFY(!record.contains("status"));
    // The list keeps the same map that the signal carried, so the row and the editor start from
    // equal data.
    QCOMPARE(home->recordlist, QList<QVariantMap>{record});
    QCOMPARE(listEntries(*home), (QStringList{"n1", "|"}));
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（1）"));
    QVERIFY(listShown(*home));

    // The stored columns keep the handed-over key order; info holds no card.
    const QString info = m_env.rawColumn(s.table(), "n1", "info");
    // Compares the start of the raw text, since parsing it would hide the key order. The rest
    // holds paths that differ from run to run.
    QVERIFY2(info.startsWith(QStringLiteral("{\"md5\": \"n1\", \"title\": \"clean title\"")), qPrintable(info));
    QVERIFY(!info.contains(QStringLiteral("flowdata")));
    QVERIFY(m_env.rawColumn(s.table(), "n1", "flowdata").startsWith(QStringLiteral("{\"flow_name\": ")));
    QCOMPARE(m_env.rawColumn(s.table(), "n1", "status"), QStringLiteral("0"));

    // A second draft goes on top, above the one stretch.
    home->add_db_item(newDraft(s, QStringLiteral("n2"), Environment::draftFolder(s), Environment::subtitleFile("c.srt")));
    QCOMPARE(listEntries(*home), (QStringList{"n2", "n1", "|"}));
    // A successful add is silent; only failures raise a toast.
    QVERIFY(m_env.toasts().isEmpty());
}

// Stores one draft normally and then has the table refuse the next, so the test can show that the
// clean-up takes the new folder and leaves the earlier draft alone.
void TestSectionHomes::failedInsertRemovesTheNewFolder()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QSignalSpy opened(home.get(), &SectionHomeView::open_workflow_stacked);
    const QString kept = Environment::draftFolder(s);
    // The vid is the folder's own name, here and for the second draft.
    const QString keptVid = QFileInfo(kept).fileName();
    home->add_db_item(newDraft(s, keptVid, kept, Environment::subtitleFile("d.srt")));
    QCOMPARE(opened.size(), 1);

    // The table takes no more records: the second draft's folder is no one's.
    m_env.refuseWrites(s.table(), QStringLiteral("INSERT"));
    const QString orphan = Environment::draftFolder(s);
    home->add_db_item(newDraft(s, QFileInfo(orphan).fileName(), orphan, Environment::subtitleFile("d.srt")));
    QCOMPARE(m_env.toasts(), QStringList{"写入记录失败，请重启软件或联系客服。错误码：sql-0001"});
    // Still 1 from the first draft: a draft that was not stored must not be opened.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(home->recordlist.size(), 1);
    QCOMPARE(listEntries(*home), (QStringList{keptVid, "|"}));
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（1）"));
    QVERIFY(!QFileInfo::exists(orphan));
    QVERIFY(QFileInfo::exists(kept));
}

// Nine cases for each section. The column "stored" is the expected outcome: true means written,
// broadcast and shown, false means that none of these happens.
void TestSectionHomes::changeTriple_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("failingWrite");
    QTest::addColumn<bool>("stored");
    for (int i = 0; i < sections().size(); ++i) {
        const QByteArray name = sections().at(i).name.toUtf8();
        // Returns the row by reference so that the values can be streamed into it. It captures
        // name by reference, which is fine because it is used only within the same loop pass.
        const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", name.constData(), what); };
        row("stored and broadcast") << i << "t1" << "status" << false << true;
        // A column that is stored and broadcast but has no effect on the status label, which must
        // stay at 未完成.
        row("a task column") << i << "t1" << "selectid2" << false << true;
        row("failed write") << i << "t1" << "status" << true << false;
        row("unknown draft") << i << "nope" << "status" << false << false;
        row("empty vid") << i << "" << "status" << false << false;
        row("not a column") << i << "t1" << "nosuch" << false << false;
        // id and vid are real columns, yet they identify the record, so a change to them is
        // refused like one to an unknown column.
        row("the row id") << i << "t1" << "id" << false << false;
        row("the draft id") << i << "t1" << "vid" << false << false;
        // Pasted into an UPDATE as a column name, this would set status to 1 and title to the
        // value. That is why the test checks both columns for their old content.
        row("SQL in the name") << i << "t1" << "status = 1, title" << false << false;
    }
}

// Sends a change the way an editor does: up_home_dbdata is the request, and up_record_data is the
// home's broadcast once the table has taken it. The results are read straight after the emit, so
// the home must handle the request synchronously.
void TestSectionHomes::changeTriple()
{
    QFETCH(int, section);
    QFETCH(QString, vid);
    QFETCH(QString, column);
    QFETCH(bool, failingWrite);
    QFETCH(bool, stored);
    const Section &s = sections().at(section);
    Environment::storeDraft(s, QStringLiteral("t1"));
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    // Set only now, when the draft is already stored and listed, so that just the change itself
    // fails.
    if (failingWrite)
        m_env.refuseWrites(s.table(), QStringLiteral("UPDATE"));
    QSignalSpy broadcast(s.bus, &SectionSignalBus::up_record_data);

    emit s.bus->up_home_dbdata(vid, column, 1);
    if (stored) {
        // Exactly one broadcast, carrying the triple unchanged. Rows update themselves from it, so
        // a second one would repeat their work.
        QCOMPARE(broadcast.size(), 1);
        QCOMPARE(broadcast.first(), (QVariantList{vid, column, 1}));
        QCOMPARE(m_env.rawColumn(s.table(), "t1", column), QStringLiteral("1"));
    } else {
        // No broadcast for a refused change, and t1 stays as it was even when the request named
        // another draft or none.
        QCOMPARE(broadcast.size(), 0);
        QCOMPARE(m_env.rawColumn(s.table(), "t1", "status"), QStringLiteral("0"));
        QCOMPARE(m_env.rawColumn(s.table(), "t1", "vid"), QStringLiteral("t1"));
        QCOMPARE(m_env.rawColumn(s.table(), "t1", "title"), QStringLiteral("t1.mp4"));
    }
    // The row shows only a stored state.
    const auto *row = home->findChild<RecordItem *>(QStringLiteral("RecordItem_t1"));
    QCOMPARE(formPart<QLabel>(*row, "BodyLabel_2")->text(),
             stored && column == QLatin1String("status") ? QStringLiteral("已完成") : QStringLiteral("未完成"));
}

void TestSectionHomes::deletingAndClearing()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    for (const char *vid : {"x1", "x2", "x3"})
        Environment::storeDraft(s, QString::fromLatin1(vid));
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QCOMPARE(listEntries(*home), (QStringList{"x3", "x2", "x1", "|"}));

    // The second argument is the row's object name, "RecordItem_" plus the vid. The signal deletes
    // without asking; the question belongs to the row's own delete button.
    emit s.bus->delete_item(QStringLiteral("x2"), QStringLiteral("RecordItem_x2"));
    QVERIFY(!s.table().get(QStringLiteral("x2")));
    QCOMPARE(listEntries(*home), (QStringList{"x3", "x1", "|"}));
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（2）"));

    // Answers the confirmation with 0, which counts as no; 1 counts as yes.
    seamfakes::AnsweringMessageSink declines(0);
    {
        // The braces end this scope before the confirming sink is installed, so the two never
        // overlap.
        const ScopedMessageSink scope(declines);
        QTest::mouseClick(formPart<QWidget>(*home, "PushButton_3"), Qt::LeftButton);
    }
    QCOMPARE(s.table().list().size(), 2);
    QCOMPARE(home->recordlist.size(), 2);

    seamfakes::AnsweringMessageSink confirms(1);
    const ScopedMessageSink scope(confirms);
    QTest::mouseClick(formPart<QWidget>(*home, "PushButton_3"), Qt::LeftButton);
    QCOMPARE(confirms.content, QStringLiteral("确定要清空全部草稿吗？"));
    QVERIFY(s.table().list().isEmpty());
    QVERIFY(home->recordlist.isEmpty());
    // Unlike the deletion of a single row, clearing takes the stretch away too, so not even "|"
    // remains.
    QVERIFY(listEntries(*home).isEmpty());
    QCOMPARE(countLabel(*home), QStringLiteral("本地草稿（0）"));
    QVERIFY(!listShown(*home));
}

// The list shows the newest 100 drafts, the clear removes every record: the folders of the
// older ones go too, each through the confined delete, so one outside the draft root stays.
void TestSectionHomes::clearingRemovesEveryDraftsFolder()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    // Lies outside the draft root. Its destructor removes it at the end of the test, so the clear
    // has to leave it in place until then.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    // The old time puts this draft behind the others, so it is not among the 100 listed.
    QVERIFY(!Environment::storeDraft(s, QStringLiteral("stray"), outside.path(), 1600000000).isEmpty());
    QStringList folders;
    // With the stray one this makes 104 records, four more than the list holds. The clear can
    // reach those four only through the table.
    for (int i = 0; i < 103; ++i) {
        const QString folder = Environment::draftFolder(s);
        // Proves that the folder was there, without which its absence after the clear would mean
        // nothing.
        QVERIFY(QFileInfo(folder).isDir());
        folders << folder;
        QVERIFY(!Environment::storeDraft(s, QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')), folder).isEmpty());
    }
    std::unique_ptr<SectionHomeView> home(s.makeHome());
    QCOMPARE(home->recordlist.size(), 100);
    seamfakes::AnsweringMessageSink confirms(1);
    const ScopedMessageSink scope(confirms);
    QTest::mouseClick(formPart<QWidget>(*home, "PushButton_3"), Qt::LeftButton);
    QVERIFY(s.table().list().isEmpty());
    for (const QString &folder : std::as_const(folders))
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    // The stray record is gone from the table, but its directory has stayed.
    QVERIFY(QFileInfo(outside.path()).isDir());
}

// A dubbing draft keeps its own copy of the subtitle in its folder, and the record points to the
// copy and not to the upload.
void TestSectionHomes::dubDraftsKeepTheirSubtitle()
{
    // The index must be that of the section DubHomeView belongs to, since the folder and the table
    // are taken from s while the home is built directly.
    const Section &s = sections().at(1);
    DubHomeView home;
    QSignalSpy opened(&home, &SectionHomeView::open_workflow_stacked);
    const QString source = Environment::subtitleFile(QStringLiteral("upload.vtt"));
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000);
    {
        // setFileTime needs an open file. The block closes it again before add_db_item copies it.
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString folder = Environment::draftFolder(s);
    home.add_db_item(newDraft(s, QStringLiteral("sub"), folder, source));
    // The name is fixed whatever the upload was called: upload.vtt becomes up_srt_path.srt.
    const QString copy = QDir(folder).filePath(QStringLiteral("up_srt_path.srt"));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("1\n00:00:01,000 --> 00:00:02,000\nhello\n"));
    // The stamp lies far in the past, so equality shows that the copy took over the file time and
    // did not get a fresh one.
    QCOMPARE(QFileInfo(copy).lastModified(), stamp);
    QCOMPARE(opened.first().first().toMap().value("flow_srt_path").toString(), copy);
    QVERIFY(m_env.rawColumn(s.table(), "sub", "flowdata").endsWith(QStringLiteral("\"flow_srt_path\": \"") + copy + "\"}"));

    // A text draft has no file: no copy, and a null path.
    const QString textFolder = Environment::draftFolder(s);
    ojson::Value text = newDraft(s, QStringLiteral("txt"), textFolder, QString());
    text.insert("inputtext", "你好");
    home.add_db_item(text);
    const QVariantMap record = opened.last().first().toMap();
    // Needed beside isNull(), because value() also returns a null variant for a key that is not
    // there.
    QVERIFY(record.contains("flow_srt_path"));
    QVERIFY(record.value("flow_srt_path").isNull());
    QVERIFY(m_env.rawColumn(s.table(), "txt", "flowdata").endsWith(QStringLiteral("\"flow_srt_path\": null}")));
    QVERIFY(QDir(textFolder).isEmpty());
}

// The subtitle copy has to succeed before anything is stored. When it fails, the failure is
// reported once, no record or list entry appears, and the draft's new folder is removed.
void TestSectionHomes::dubCopyFailureStoresNothing()
{
    const Section &s = sections().at(1);
    DubHomeView home;
    QSignalSpy opened(&home, &SectionHomeView::open_workflow_stacked);
    const QString folder = Environment::draftFolder(s);
    const QString vid = QFileInfo(folder).fileName();
    // Names a file that this test does not create, so there is nothing to copy.
    home.add_db_item(newDraft(s, vid, folder, QDir(testsupport::testHome()).filePath("gone.srt")));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(opened.size(), 0);
    QVERIFY(!s.table().get(vid));
    QVERIFY(home.recordlist.isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
}

// Calls the slot twice, into batch mode and out again, and checks that the second call restores
// everything the first one changed.
void TestSectionHomes::dubBatchToggle()
{
    DubHomeView home;
    QSignalSpy toggled(&dubsBus, &SectionSignalBus::alldeleteBus);
    auto *button = formPart<kit::PushButton>(home, "PushButton");
    home.on_openAllEdit();
    QCOMPARE(button->text(), QStringLiteral("退出批量管理"));
    QCOMPARE(button->kitIcon().fluent()->path(), kit::FluentIcon::LEFT_ARROW.path());
    QVERIFY(home.alldelete_state);
    QVERIFY(!formPart<QWidget>(home, "CheckBox")->isHidden());
    QVERIFY(!formPart<QWidget>(home, "PushButton_2")->isHidden());
    home.on_openAllEdit();
    QCOMPARE(button->text(), QStringLiteral("批量管理"));
    QCOMPARE(button->kitIcon().fluent()->path(), kit::FluentIcon::ALIGNMENT.path());
    QVERIFY(!home.alldelete_state);
    QVERIFY(formPart<QWidget>(home, "CheckBox")->isHidden());
    QVERIFY(formPart<QWidget>(home, "PushButton_2")->isHidden());
    QCOMPARE(toggled.size(), 2);
    // The signal carries the opposite of the new alldelete_state: false on entering batch mode,
    // true on leaving it.
    QCOMPARE(toggled.at(0).first().toBool(), false);
    QCOMPARE(toggled.at(1).first().toBool(), true);
}

// Writes images for viewing and compares nothing. It runs only when a target directory is set.
void TestSectionHomes::screenshots()
{
    if (!testsupport::screenshotsWanted())
        QSKIP("VESK_SCREENSHOT_DIR is not set");
    {
        // Taken before any draft is stored, so the page shows its empty state.
        SubtitleHomeView empty;
        empty.resize(1000, 720);
        testsupport::saveThemedScreenshots(empty, QStringLiteral("sectionhome-empty"));
    }
    const QStringList names{"周会录音_第一季度总结.mp4", "product-demo.mkv", "访谈.wav"};
    for (const Section &s : sections()) {
        // A short-lived home supplies the cards. The list is copied out by value, because the home
        // is destroyed at the end of this statement.
        const QList<ojson::Value> cards = std::unique_ptr<SectionHomeView>(s.makeHome())->flowlist;
        for (int i = 0; i < names.size(); ++i) {
            DraftRecord draft;
            draft.vid = QStringLiteral("shot%1").arg(i);
            draft.info = QString::fromUtf8(ojson::dumps(
                ojson::Value::object({{"base_name", names.at(i)}, {"strtime", i == 1 ? "12:31" : "03:05"}}), false));
            // The modulo keeps the index valid in a section with fewer than three cards.
            draft.flowdata = QString::fromUtf8(ojson::dumps(cards.at(i % cards.size()), false));
            // The ages grow with the square of the position: 2 hours, 8 hours and 18 hours before
            // kNow.
            draft.add_time = qint64(kNow) - 7200 * (i + 1) * (i + 1);
            draft.status = i == 1 ? 1 : 0;
            QVERIFY(s.table().add(draft) > 0);
        }
        // Built after the drafts are stored, so that its list includes them.
        std::unique_ptr<SectionHomeView> home(s.makeHome());
        home->resize(1000, 720);
        testsupport::saveThemedScreenshots(*home, QStringLiteral("sectionhome-") + s.name);
    }
}

// The class is declared in this source file, so its moc output has to be included here as well.
QTEST_MAIN(TestSectionHomes)
#include "tst_sectionhomes.moc"
