/*
 * Drives the section views, one per entry of sections(), through opening a draft in a tool page,
 * refusing a draft and going back home. Many of the tests build a view, replace its tool table
 * with a probe page, then emit on the section's bus or call the view directly. The checks follow
 * the call without waiting, so they also pin down that the view answers at once. A page that is
 * left or refused is the exception: it lives on until runDeferredDeletes(). Environment opens and
 * closes around each data row, and the view is a local, so it is gone before the environment
 * closes.
 */
#include "component/section/homeitem.h"
#include "config/resourcesrc.h"
#include "support/flowdialogs.h"
#include "support/savewait.h"
#include "server/steps/subtitlesavestep.h"
#include "support/seamfakes.h"
#include "views/sectionfixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>

using namespace sectionfixture;

namespace {

// A file that cannot be opened reads as empty, so a contains() check on the result fails as an
// ordinary comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Searches the whole child tree of the view, not its stack. It therefore also finds a page that
// was refused or taken out of the stack but is not deleted yet, which the stack's count cannot
// show.
QList<HeaderBack *> probes(const QWidget &view)
{
    return view.findChildren<HeaderBack *>(QStringLiteral("ProbePage"));
}

}  // namespace

class TestSectionViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    // Runs before each data row, not once per test function, so drafts stored by one row are not
    // meant to be seen by the next.
    void init() { m_env.begin(1700000000); }
    void cleanup() { m_env.end(); }
    void construction_data() { addSectionRows(); }
    void construction();
    void toolTablesHoldOwnToolsOnly_data() { addSectionRows(); }
    void toolTablesHoldOwnToolsOnly();
    void unknownToolRefused_data();
    void unknownToolRefused();
    void opensAndGoesHome_data() { addSectionRows(); }
    void opensAndGoesHome();
    void goingHomeWritesThePagesLastChanges();
    void pageRefusals_data();
    void pageRefusals();
    void newDraftFromACardOpensItsPage_data() { addSectionRows(); }
    void newDraftFromACardOpensItsPage();
    void dubsCloseWorkflow();
    void registeredToolsOpenTheirPage_data();
    void registeredToolsOpenTheirPage();
    void craftedFolderIsRefused_data();
    void craftedFolderIsRefused();
    void missingFolderIsMadeAgainNoneIsRefused_data() { addSectionRows(); }
    void missingFolderIsMadeAgainNoneIsRefused();

private:
    Environment m_env;
};

// The stack must be the view's own layout and hold the home page at index 0 from the start. The
// other tests rely on this: a count of 1 means no tool page, a count of 2 means one is open.
void TestSectionViews::construction()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    QCOMPARE(view->objectName(), s.viewName);
    QCOMPARE(view->layout(), view->stacked_layout);
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(view->stacked_layout->currentWidget(), view->home_page);
    QCOMPARE(view->home_page->parent(), view.get());
    QCOMPARE(view->home_page->objectName(), s.homeName);
    QVERIFY(!view->workflow_page);

    // go_to_home with no page only shows the home page.
    view->go_to_home();
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(view->stacked_layout->currentIndex(), 0);
}

// Looks at the table the view builds for itself, so no probe is put in here. A tool may lack an
// entry, and an empty table passes, but an entry must belong to this section and hold a callable
// factory.
void TestSectionViews::toolTablesHoldOwnToolsOnly()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    for (auto it = view->tools.cbegin(); it != view->tools.cend(); ++it) {
        QVERIFY2(s.tools.contains(it.key()), qPrintable(it.key()));
        QVERIFY(it.value());
    }
}

// Gives four bad tool names per section. The last one works because the test registers a page for
// the section's first tool alone, so a section needs at least two tools for that row to mean
// anything.
void TestSectionViews::unknownToolRefused_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QVariant>("flowName");
    for (int i = 0; i < sections().size(); ++i) {
        const Section &s = sections().at(i);
        // Takes a tool from the next section and wraps at the end. With three sections, index 2
        // gives (2 + 1) % 3 = 0, so the last section borrows from the first.
        const QString other = sections().at((i + 1) % sections().size()).tools.first();
        const auto row = [&](const char *what, const QVariant &name) {
            QTest::addRow("%s, %s", qPrintable(s.name), what) << i << name;
        };
        // An invalid QVariant makes the test leave the flow_name key out, while the empty QString
        // of the next row is valid and is put in as an empty name. The two cases must stay apart.
        row("missing", QVariant());
        row("empty", QString());
        row("another section's tool", other);
        row("own tool without a page", s.tools.last());
    }
}

void TestSectionViews::unknownToolRefused()
{
    QFETCH(int, section);
    QFETCH(QVariant, flowName);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    // Only the first tool has a page here.
    view->tools = {{s.tools.first(), probeFactory(s)}};
    // The draft is really stored and its folder is named in the record, so the tool name is the
    // one part of the record that is wrong.
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("a1"), folder);
    QVariantMap record{{"vid", vid}, {"file_path", "/data/a1.mp4"}, {"draftdir", folder}};
    if (flowName.isValid())
        record.insert(QStringLiteral("flow_name"), flowName);

    emit s.bus->opentoedit(record);
    QCOMPARE(m_env.toasts(), QStringList{"不存在的工作流页面"});
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(view->stacked_layout->currentWidget(), view->home_page);
    QVERIFY(!view->workflow_page);
    // No page may even be built for an unknown tool. This differs from pageRefusals(), where the
    // page is built first and then turns the draft down.
    QVERIFY(probes(*view).isEmpty());
}

// Opens the same draft twice in one view, leaving it by the page's back button each time. The
// second round shows that going home left nothing behind that would block or double the next page.
void TestSectionViews::opensAndGoesHome()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    view->tools = {{s.tools.first(), probeFactory(s)}};
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("b2"), folder);
    const QVariantMap handed{{"vid", vid}, {"flow_name", s.tools.first()}, {"flow_title", "打开的工具"},
                             {"file_path", "/data/b2.mp4"}, {"draftdir", folder}};

    // Each opening builds a new page; the one before is gone by then.
    for (int round = 0; round < 2; ++round) {
        // The signal is handled inside the emit, since workflow_page is read on the next line
        // without running the event loop.
        emit s.bus->opentoedit(handed);
        auto *page = dynamic_cast<ProbePage *>(view->workflow_page.data());
        QVERIFY(page);
        // Would be 2 in the second round if the first page had outlived its deferred deletion.
        QCOMPARE(probes(*view).size(), 1);
        QCOMPARE(view->stacked_layout->count(), 2);
        QCOMPARE(view->stacked_layout->currentWidget(), page);
        QCOMPARE(page->parent(), view.get());
        // The probe keeps the map it was given, so this shows that the view passes the record on
        // without adding or dropping keys.
        QCOMPARE(page->handed, handed);
        // The page works on the draft as stored, the header on what was handed over.
        QCOMPARE(page->record.value("title").toString(), QStringLiteral("talk b2"));
        QCOMPARE(formPart<QLabel>(*page, "header_title")->text(), QStringLiteral("打开的工具"));
        QCOMPARE(formPart<QLabel>(*page, "header_file_text")->text(), QStringLiteral("/data/b2.mp4"));

        // Its back button asks the section to go home; the page goes only on the event loop.
        QPointer<HeaderBack> alive(page);
        // The click is still being handled by a button inside the page when the view goes home.
        // Deleting the page there and then would destroy the sender during its own click, so it
        // leaves the stack now and is deleted later.
        QTest::mouseClick(formPart<QWidget>(*page, "header_back_button"), Qt::LeftButton);
        QCOMPARE(view->stacked_layout->count(), 1);
        QCOMPARE(view->stacked_layout->currentWidget(), view->home_page);
        QVERIFY(!view->workflow_page);
        // The view's own pointer is already cleared above while the object still exists. Code that
        // holds a page pointer across going home can therefore use it until the event loop runs,
        // but not after.
        QVERIFY(alive);
        runDeferredDeletes();
        QVERIFY(!alive);
    }
    QVERIFY(m_env.toasts().isEmpty());
}

// Leaving a page writes what its editors still hold before it goes; a write that fails is shown
// in a notice, not dropped with the page.
void TestSectionViews::goingHomeWritesThePagesLastChanges()
{
    const Section &s = sections().first();
    seamfakes::AnsweringMessageSink sink(kCancelButtonResult);  // "放弃修改": the changes that cannot be written go
    const ScopedMessageSink scope(sink);
    std::unique_ptr<SectionView> view(s.makeView());
    view->tools = {{s.tools.first(), probeFactory(s)}};
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("c3"), folder);
    emit s.bus->opentoedit({{"vid", vid}, {"flow_name", s.tools.first()}, {"file_path", "/data/c3.mp4"},
                            {"draftdir", folder}});
    auto *page = dynamic_cast<ProbePage *>(view->workflow_page.data());
    QVERIFY(page);
    const QTemporaryDir tmp;
    const QString written = tmp.filePath(QStringLiteral("a.srt"));
    const QString blocked = tmp.filePath(QStringLiteral("b.srt"));
    // A directory under the file's name makes writing to that path fail, whatever rights the test
    // runs with.
    QVERIFY(QDir().mkpath(blocked));
    QList<SubtitleSaveStep *> steps;
    // The second requests stay queued until the section flushes them, however slow the first writes.
    const testsupport::HeldSaves held;
    for (const QString &path : {written, blocked}) {
        SubtitleSave save;
        save.path = path;
        save.rows = {srtrow::srt_row{}};
        save.rows.first().text = QStringLiteral("first");
        // The lambda holds its own copy of save, taken while the text was "first". Changing save
        // afterwards does not reach it, so request() writes "first" and request(save) queues
        // "last". The page is the parent, so the steps are deleted with it.
        auto *step = new SubtitleSaveStep([save] { return save; }, page);
        step->request();  // written at once
        save.rows.first().text = QStringLiteral("last");
        step->request(save);  // waits for the interval
        steps << step;
    }
    // The first writes must be over before going home. After that, pending() can stand only for
    // the queued "last" rows, for the blocked path too.
    QTRY_VERIFY(!steps[0]->running() && !steps[1]->running());
    QVERIFY(steps[0]->pending() && steps[1]->pending());

    emit s.bus->opentohome();
    // Read straight after the emit, so the flush has to finish before the signal returns, not on a
    // later timer.
    QVERIFY(QString::fromUtf8(readAll(written)).contains(QStringLiteral("last")));
    // Two steps were flushed but one notice ran, as the other write succeeded. The sink answers
    // with the cancel button, because a retry would meet the same directory again.
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.title, QStringLiteral("保存失败"));
    QVERIFY2(sink.content.startsWith(QStringLiteral("最后的修改未能保存：")), qPrintable(sink.content));
    QCOMPARE(sink.yes, QStringLiteral("重试"));
    QCOMPARE(sink.cancel, QStringLiteral("放弃修改"));
    // Both steps are settled, one by writing and one by giving up. This has to be read before the
    // deferred deletes, which take the page and its child steps away and leave these pointers
    // dangling.
    QVERIFY(!steps[0]->pending() && !steps[1]->pending());
    runDeferredDeletes();
}

// The error code tells the two cases apart: db-00001 when the record names no draft, db-00002 when
// it names one that is not stored.
void TestSectionViews::pageRefusals_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("message");
    for (int i = 0; i < sections().size(); ++i) {
        const QString name = sections().at(i).name;
        QTest::addRow("%s, no vid", qPrintable(name)) << i << QString() << "数据不存在，错误码：db-00001";
        QTest::addRow("%s, deleted draft", qPrintable(name)) << i << "gone" << "数据不存在，错误码：db-00002";
    }
}

// The tool name is valid here, so the view gets as far as building the page, and it is the draft
// that is turned down. The page must then vanish without ever entering the stack.
void TestSectionViews::pageRefusals()
{
    QFETCH(int, section);
    QFETCH(QString, vid);
    QFETCH(QString, message);
    const Section &s = sections().at(section);
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    std::unique_ptr<SectionView> view(s.makeView());
    view->tools = {{s.tools.first(), probeFactory(s)}};
    QVariantMap record{{"flow_name", s.tools.first()}};
    // For the "no vid" row the key is left out altogether, not set to an empty text.
    if (!vid.isEmpty())
        record.insert(QStringLiteral("vid"), vid);

    view->add_to_workflow(record);
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, message);
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(view->stacked_layout->currentWidget(), view->home_page);
    QVERIFY(!view->workflow_page);
    // value(0) gives null for an empty list, so a page that was never built fails the next check
    // instead of reading past the end.
    QPointer<HeaderBack> refused(probes(*view).value(0));
    QVERIFY(refused);
    // The refused page is still a child of the view until it is deleted, so it must stay hidden or
    // it could lie over the home page.
    QVERIFY(refused->isHidden());
    runDeferredDeletes();
    QVERIFY(!refused);
}

// Follows a new draft from the upload dialog of a home card to its open page. The dialog is
// answered by a fake, so show_upload_dialog() returns with the page already in place.
void TestSectionViews::newDraftFromACardOpensItsPage()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    view->tools = {{s.tools.first(), probeFactory(s)}};

    const QString folder = Environment::draftFolder(s);
    // The draft id is the last part of the folder's path, so id and folder belong together. A
    // folder that is not the draft's own is refused, as craftedFolderIsRefused() shows.
    const QString vid = QFileInfo(folder).fileName();
    const QString source = Environment::subtitleFile(QStringLiteral("source.srt"));
    AnsweringFlowDialogs dialogs;
    dialogs.analysed = ojson::Value::object({{"md5", vid},
                                             {"title", "source"},
                                             {"file_path", source},
                                             {"base_name", "source.srt"},
                                             {"draftdir", folder},
                                             {"strtime", "00:00"}});
    const ScopedDialogRunner scope(dialogs);
    // Cards on the home page carry the tool's name as their object name.
    auto *card = view->home_page->findChild<HomeItemWidget *>(s.tools.first());
    QVERIFY(card);
    card->show_upload_dialog();

    auto *page = dynamic_cast<ProbePage *>(view->workflow_page.data());
    QVERIFY(page);
    QCOMPARE(view->stacked_layout->currentWidget(), page);
    QCOMPARE(page->handed.value("vid").toString(), vid);
    // handed is what the view passed on and record is what the page works with. Both naming the id
    // means the draft was stored before the page was opened.
    QCOMPARE(page->record.value("vid").toString(), vid);
    QCOMPARE(view->home_page->recordlist.size(), 1);
}

void TestSectionViews::dubsCloseWorkflow()
{
    const Section &s = sections().at(1);
    DubsView view;
    // With no page open this must change nothing, so callers need not check first.
    view.close_workflow();
    QCOMPARE(view.stacked_layout->count(), 1);

    view.tools = {{s.tools.first(), probeFactory(s)}};
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("d4"), folder);
    view.add_to_workflow({{"vid", vid}, {"flow_name", s.tools.first()}, {"draftdir", folder}});
    // A second pointer to the page, because the view clears its own in close_workflow() and the
    // deletion could not be followed through that one.
    QPointer<HeaderBack> page = view.workflow_page;
    QVERIFY(page);
    view.close_workflow();
    QCOMPARE(view.stacked_layout->count(), 1);
    QCOMPARE(view.stacked_layout->currentWidget(), view.home_page);
    QVERIFY(!view.workflow_page);
    runDeferredDeletes();
    QVERIFY(!page);
}


// Names the section rather than its index, so the rows survive a change in the order of
// sections(). A name that matches no section adds no row.
void TestSectionViews::registeredToolsOpenTheirPage_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("flowName");
    QTest::addColumn<QString>("pageName");
    const auto row = [](const QString &sectionName, const QString &tool, const QString &page) {
        for (int i = 0; i < sections().size(); ++i)
            if (sections().at(i).name == sectionName)
                QTest::newRow(qPrintable(tool)) << i << tool << page;
    };
    row(QStringLiteral("videos"), QStringLiteral("video_to_trans"), QStringLiteral("VideoToTrans"));
    row(QStringLiteral("videos"), QStringLiteral("video_to_dub"), QStringLiteral("VideoToDub"));
    row(QStringLiteral("videos"), QStringLiteral("video_to_clip"), QStringLiteral("VideoToClip"));
    row(QStringLiteral("dubs"), QStringLiteral("srt_to_dub"), QStringLiteral("SrtToDub"));
    row(QStringLiteral("dubs"), QStringLiteral("text_to_dub"), QStringLiteral("TextToDub"));
}

// Keeps the view's own tool table, unlike the probe tests, so the real page of each tool is built
// on a stored draft. The object name tells which page came up.
void TestSectionViews::registeredToolsOpenTheirPage()
{
    QFETCH(int, section);
    QFETCH(QString, flowName);
    QFETCH(QString, pageName);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    QVERIFY(view->tools.contains(flowName));
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("c3"), folder);
    emit s.bus->opentoedit({{"vid", vid}, {"flow_name", flowName}, {"file_path", "/data/c3.mp4"}, {"draftdir", folder}});
    QVERIFY(view->workflow_page);
    QCOMPARE(view->workflow_page->objectName(), pageName);
    QCOMPARE(view->stacked_layout->currentWidget(), view->workflow_page.data());
    QVERIFY(m_env.toasts().isEmpty());
}

// The rows are keys, not paths. The test turns each into a folder, since the paths exist only once
// its environment is running.
void TestSectionViews::craftedFolderIsRefused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("another draft's folder") << "other";
    QTest::newRow("a folder outside the draft root") << "outside";
    QTest::newRow("climbing out of the root") << "climbing";
    QTest::newRow("a subtitle draft's folder, under its id") << "section";
}

// A record whose folder is not its own opens no page: the workbench, which reads and writes its
// list in the folder, is never built, and the files there stay as they were.
void TestSectionViews::craftedFolderIsRefused()
{
    QFETCH(QString, folder);
    const Section &s = sections().at(2);
    // The tool name and the "videos/" path below fit this section alone, so a changed order of
    // sections() must stop the test here.
    QCOMPARE(s.name, QStringLiteral("videos"));
    std::unique_ptr<SectionView> view(s.makeView());
    // In the "section" row both the folder and the id come from a draft of another section. They
    // agree with each other, so what is wrong is the section they are opened in.
    const Section &owner = folder == QLatin1String("section") ? sections().at(0) : s;
    const QString other = Environment::draftFolder(owner);
    const QString otherVid = Environment::storeDraft(owner, QStringLiteral("other"), other);
    QTemporaryDir outside(testsupport::testHome() + QStringLiteral("/outsideXXXXXX"));
    QString draftdir = other;
    // The climbing path starts with the draft root and the section's folder name, so as plain text
    // it looks like a draft folder. Its ".." parts have to be resolved to see that it leaves the
    // root.
    if (folder == QLatin1String("outside"))
        draftdir = outside.path();
    else if (folder == QLatin1String("climbing"))
        draftdir = QDir(appglobal.draftdir).filePath(QStringLiteral("videos/../../") +
                                                     QDir(appglobal.draftdir).relativeFilePath(outside.path()));
    const QByteArray list = "[{\"row\": 0, \"text\": \"kept\"}]";
    // Puts a list file with known bytes in both folders. Each QFile closes at the end of its turn,
    // so the bytes are on disk before the draft is opened.
    for (const QString &place : {other, outside.path()}) {
        QFile file(QDir(place).filePath(QStringLiteral("srt_dub_data.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(list);
    }
    // Outside the "section" row the id is a new one, so it cannot match the folder of the other
    // draft.
    const QString vid = folder == QLatin1String("section") ? otherVid : QUuid::createUuid().toString(QUuid::Id128);
    // The stored record names the same folder as the one handed over below, so the refusal cannot
    // come from the two disagreeing.
    Environment::storeRecord(s, vid, QStringLiteral("crafted"), draftdir);

    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    emit s.bus->opentoedit({{"vid", vid}, {"flow_name", "video_to_trans"}, {"draftdir", draftdir}});
    QVERIFY(!view->workflow_page);
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(sink.runs, 1);
    QVERIFY2(sink.content.contains(QStringLiteral("不属于")), qPrintable(sink.content));
    for (const QString &place : {other, outside.path()}) {
        // Hidden files are listed too, so a temporary or lock file left beside the list would show
        // up. The bytes are compared as well, since a rewrite would leave the same file name.
        QCOMPARE(QDir(place).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("srt_dub_data.json")});
        QFile file(QDir(place).filePath(QStringLiteral("srt_dub_data.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), list);
    }
}

// The draft's own folder, removed behind the program's back, is made again on opening; a record
// naming no folder opens nothing, since its editors would write into the working folder.
void TestSectionViews::missingFolderIsMadeAgainNoneIsRefused()
{
    QFETCH(int, section);
    const Section &s = sections().at(section);
    std::unique_ptr<SectionView> view(s.makeView());
    view->tools = {{s.tools.first(), probeFactory(s)}};
    const QString folder = Environment::draftFolder(s);
    const QString vid = Environment::storeDraft(s, QStringLiteral("m5"), folder);
    // Removes the folder but leaves the stored record, so the draft still exists with a valid
    // folder name.
    QVERIFY(QDir(folder).removeRecursively());

    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    emit s.bus->opentoedit({{"vid", vid}, {"flow_name", s.tools.first()}, {"draftdir", folder}});
    QVERIFY(view->workflow_page);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(sink.runs, 0);
    // Closes the first page, so that the check for no page below speaks for the second record
    // alone.
    emit s.bus->opentohome();
    runDeferredDeletes();

    // Stored without a folder, and the record that is emitted has no draftdir key either. The same
    // sink was at 0 runs before, so the one run counted below belongs to this draft.
    const QString bare = Environment::storeDraft(s, QStringLiteral("n6"));
    emit s.bus->opentoedit({{"vid", bare}, {"flow_name", s.tools.first()}});
    QVERIFY(!view->workflow_page);
    QCOMPARE(view->stacked_layout->count(), 1);
    QCOMPARE(sink.runs, 1);
    QVERIFY2(sink.content.contains(QStringLiteral("不属于")), qPrintable(sink.content));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below it.
QTEST_MAIN(TestSectionViews)
#include "tst_sectionviews.moc"
