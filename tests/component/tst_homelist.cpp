/*
 * Checks a section's home page: the form as built, its grid of tool cards and its list of drafts.
 * Most tests drive a small subclass that takes its cards from the test, makes rows from plain
 * record maps and turns the list layout into strings for comparison. A page keeps a draft twice,
 * as a record and as a row widget, and the tests follow both, since the heading counts records
 * while the empty view depends on rows. Before each test a new main window and draft root are put
 * into the shared application state, and pages are built after that. Dialog answers and the time
 * come from fakes installed for the length of one scope.
 */
#include "component/section/homeitem.h"
#include "support/formpart.h"
#include "component/section/homelist.h"
#include "component/section/recorditem.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "support/formcheck.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "utils/database/db_schema.h"

#include "kit/fluenticon.h"
#include "kit/hyperlinklabel.h"
#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

using ojson::Value;

// A section home page as the sections build theirs: its own cards, its list filled from records,
// and hooks that count their calls.
class ProbeHome final : public HomeListWidget {
public:
    explicit ProbeHome(const QList<Value> &cards = {})
    {
        // The base constructor leaves one fallback entry in flowlist and an empty grid, so the
        // list has to be replaced before init_workflow lays out the cards. With no cards given,
        // the grid therefore stays empty instead of showing the fallback.
        flowlist = cards;
        init_workflow();
    }
    // Keeps what a card hands over instead of acting on it, so cardGrid can look at the value
    // afterwards.
    void add_db_item(const Value &info) override { added << info; }
    // The answer steers the rest of a clear: after true the drafts' folders are deleted, after
    // false they stay on disk, while records and rows go in both cases.
    bool _clear_db_all() override
    {
        ++clears;
        return tableEmptied;
    }
    // The dubbing section's table: its drafts' folders lie in "audio".
    QString _draft_table() const override { return db_schema::dubs; }
    void fill(const QList<QVariantMap> &records)
    {
        // The row maker is passed as a function, so the base decides when each row is built.
        _fill_record_list(records, [this](const QVariantMap &record) { return row(record); });
    }
    // The argument is evaluated first: the row already holds its data when the base places it, and
    // text that depends on the other drafts, such as a folder suffix, has to follow from the base.
    void insert(const QVariantMap &record) { _insert_record_row(record, row(record)); }
    // The page is the parent from the start, so a row that never reaches the layout is still
    // destroyed with the page.
    RecordItem *row(const QVariantMap &record)
    {
        auto *made = new RecordItem(this);
        made->add_data(record);
        return made;
    }
    // What the list layout holds, top to bottom: a row's vid, or "|" for a stretch.
    QStringList layoutEntries() const
    {
        QStringList entries;
        for (int i = 0; i < verticalLayout_6->count(); ++i) {
            QLayoutItem *entry = verticalLayout_6->itemAt(i);
            // A stretch has no widget, and qobject_cast of null gives null, so it falls through to
            // the spacer branch. A widget of another class is left out of the result.
            if (auto *made = qobject_cast<RecordItem *>(entry->widget()))
                entries << made->vid;
            else if (entry->spacerItem())
                entries << QStringLiteral("|");
        }
        return entries;
    }
    // The rows' ages, top to bottom.
    QStringList ages() const
    {
        QStringList shown;
        for (int i = 0; i < verticalLayout_6->count(); ++i) {
            // The cast skips the trailing stretch. The label is used unchecked, so each row must
            // have a child named BodyLabel_3.
            if (auto *made = qobject_cast<RecordItem *>(verticalLayout_6->itemAt(i)->widget()))
                shown << made->findChild<QLabel *>(QStringLiteral("BodyLabel_3"))->text();
        }
        return shown;
    }
    // Searches all descendants, so a row is found wherever the layout has reparented it; a removed
    // row has no parent and is no longer found. An unknown id gives null, which the callers don't
    // check.
    RecordItem *rowOf(const QString &vid) const
    {
        for (RecordItem *made : findChildren<RecordItem *>()) {
            if (made->vid == vid)
                return made;
        }
        return nullptr;
    }
    QString count() const { return StrongBodyLabel->text(); }
    // isHidden reads the widget's own flag and works on a page that was never shown, where
    // isVisible would be false for both views. Asking for both halves also catches the two views
    // being shown or hidden together.
    bool listShown() const { return !SingleDirectionScrollArea->isHidden() && widget_empty->isHidden(); }
    bool emptyShown() const { return SingleDirectionScrollArea->isHidden() && !widget_empty->isHidden(); }

    int clears = 0;
    bool tableEmptied = true;
    QList<Value> added;
    using Ui_HomeListForm::gridLayout;
    using Ui_HomeListForm::StrongBodyLabel_3;
    using Ui_HomeListForm::verticalLayout_6;
    using Ui_HomeListForm::widget_items;
};

// The same index gives an equal card on each call, so a test can rebuild the expected value
// instead of keeping it.
Value toolCard(int i)
{
    static const QList<std::array<const char *, 5>> tools{
        {"srt_to_trans", "TRANSLATION", "字幕翻译", "#10B981", "subtitle"},
        {"media_to_srt", "AUDIOTOSUB", "音视频转字幕", "#ffba73", "audio"},
        {"media_to_txt", "AUDIOTOTXT", "音视频转文本", "#607d8b", "audio"},
        {"media_to_align", "WENGAOPIPEI", "字幕文稿匹配", "#8e7cc3", "audio"},
        {"srt_to_dub", "SUBTITLE", "字幕配音", "#e06666", "subtitle"},
    };
    // The index wraps after the five tools: 5 gives the same card, and so the same flow_name, as
    // 0.
    const auto &t = tools.at(i % tools.size());
    return Value::object({{"flow_name", t[0]}, {"flow_icon", t[1]}, {"flow_title", t[2]},
                          {"flow_desc", "上传文件，一键完成。"}, {"flow_in", "srt"}, {"flow_out", "srt"},
                          {"flow_color", t[3]}, {"flow_filetype", t[4]}});
}

QList<Value> cards(int count)
{
    QList<Value> list;
    for (int i = 0; i < count; ++i)
        list << toolCard(i);
    return list;
}

// The id is a QVariant so that it can be a number as well as text: record(7) keeps the number and
// is named talk_7.mp4. Different ids give different file names, which keeps folder suffixes out of
// tests that aren't about them. The draft is dated one hour before 1700000000, the moment the fake
// clocks start at.
QVariantMap record(const QVariant &vid, const QString &draftdir = QString())
{
    return {{"vid", vid}, {"base_name", QStringLiteral("talk_%1.mp4").arg(vid.toString())},
            {"add_time", 1700000000 - 3600}, {"strtime", "03:20"}, {"status", 0},
            {"flow_icon", "AUDIOTOSUB"}, {"flow_color", "#ffba73"}, {"draftdir", draftdir}};
}

using testsupport::formPart;

// Carries out pending deleteLater calls at once, for all objects, and leaves other posted events
// in the queue. Without it a test could not tell a row that is due to be destroyed from one that
// was forgotten.
void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class TestHomeList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    void init();
    void cleanup();
    void formHasItsPartsAndTexts();
    void cardGrid_data();
    void cardGrid();
    void clearing_data();
    void clearing();
    void removingRows();
    void namesakesAreToldApart();
    void oneTrailingStretch();
    void agesFromTheMomentTheListIsShown();
    void screenshots();

private:
    // Owns the pages set as its central widget. It outlives its own test and is destroyed when the
    // next init replaces it.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

void TestHomeList::init()
{
    m_window = std::make_unique<QMainWindow>();
    appglobal.app_self = m_window.get();
    // QTemporaryDir replaces the six X with random characters and removes the directory when the
    // object is destroyed.
    m_scratch = std::make_unique<QTemporaryDir>(testsupport::testHome() + QStringLiteral("/homeXXXXXX"));
    // The root is named but not created. It lies one level below the scratch directory, which
    // leaves room for a folder that is outside the root and still removed with the scratch
    // directory.
    appglobal.draftdir = QDir(m_scratch->path()).filePath(QStringLiteral("draft"));
}

void TestHomeList::cleanup()
{
    // Runs first, so that widgets destroyed here still find the window and the draft root in the
    // shared state.
    runDeferredDeletes();
    appglobal.app_self = nullptr;
    appglobal.draftdir.clear();
}

void TestHomeList::formHasItsPartsAndTexts()
{
    const HomeListWidget home;
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "HomeListWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"CardWidget", "kit::CardWidget"},
        {"verticalLayout_5", "QVBoxLayout"},
        {"StrongBodyLabel_3", "kit::StrongBodyLabel", "开始创作"},
        {"CaptionLabel_2", "kit::CaptionLabel", "选择一个工作流，开始创作吧！"},
        {"widget_items", "QWidget"},
        {"gridLayout", "QGridLayout"},
        {"widget", "QWidget"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"HyperlinkLabel", "kit::HyperlinkLabel", "|"},
        {"StrongBodyLabel", "kit::StrongBodyLabel", "本地草稿（0）"},
        {"PushButton_3", "kit::PushButton", "清空草稿"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"CheckBox", "kit::CheckBox", "全选"},
        {"PushButton_2", "kit::PushButton", "批量删除"},
        {"PushButton", "kit::PushButton", "批量管理"},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"SingleDirectionScrollArea", "kit::SingleDirectionScrollArea"},
        {"scrollAreaWidgetContents", "QWidget"},
        {"verticalLayout_6", "QVBoxLayout"},
        {"widget_empty", "QWidget"},
        {"verticalLayout_3", "QVBoxLayout"},
        {"StrongBodyLabel_2", "kit::StrongBodyLabel", "草稿箱是空的"},
        {"CaptionLabel", "kit::CaptionLabel", "还没有任何记录，开始创作第一个工作流吧~"},
    };
    // The helper returns the differences as a list, so comparing with an empty list prints them on
    // failure, where a plain bool would say nothing.
    QCOMPARE(formcheck::mismatches(home, table), QStringList());
    QCOMPARE(formcheck::autoConnectedHooks(home), QStringList());
    QCOMPARE(home.size(), QSize(906, 892));

    const QList<std::tuple<const char *, int, QMargins>> layouts{
        {"verticalLayout", 9, QMargins(9, 9, 9, 9)},   {"verticalLayout_5", 4, QMargins(9, 9, 9, 9)},
        {"gridLayout", 9, QMargins(0, 0, 0, 9)},       {"verticalLayout_2", 6, QMargins(0, 0, 0, 0)},
        {"verticalLayout_6", 0, QMargins(0, 0, 0, 0)}, {"horizontalLayout_2", 9, QMargins(0, 0, 0, 0)},
    };
    for (const auto &[name, spacing, margins] : layouts) {
        auto *layout = formPart<QLayout>(home, name);
        QCOMPARE(layout->spacing(), spacing);
        QCOMPARE(layout->contentsMargins(), margins);
    }
    QCOMPARE(formPart<QLayout>(home, "verticalLayout_3")->spacing(), 16);
    QCOMPARE(formPart<QLayout>(home, "verticalLayout_3")->contentsMargins().bottom(), 60);

    auto *caption = formPart<kit::CaptionLabel>(home, "CaptionLabel_2");
    QCOMPARE(caption->lightColor(), QColor(153, 153, 153));
    QCOMPARE(caption->darkColor(), QColor(102, 102, 102));
    auto *emptyCaption = formPart<kit::CaptionLabel>(home, "CaptionLabel");
    QCOMPARE(emptyCaption->lightColor(), QColor(102, 102, 102));
    QCOMPARE(emptyCaption->darkColor(), QColor(180, 180, 180));
    QCOMPARE(emptyCaption->alignment(), Qt::AlignCenter);
    auto *bar = formPart<kit::HyperlinkLabel>(home, "HyperlinkLabel");
    QCOMPARE(bar->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(bar->font().pointSize(), 12);
    QVERIFY(bar->font().bold());
    QVERIFY(!bar->font().underline());
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(bar->maximumHeight(), 17);
    QCOMPARE(formPart<QWidget>(home, "HorizontalSeparator")->maximumHeight(), 1);
    auto *list = formPart<QScrollArea>(home, "SingleDirectionScrollArea");
    QVERIFY(list->widgetResizable());
    // Comparing the end alone leaves room for other style text in front of it.
    QVERIFY(list->styleSheet().endsWith(QStringLiteral("background-color: rgba(255, 255, 255, 0);border:none;")));

    // After construction: the empty view, no batch controls, no card and no draft.
    QVERIFY(list->isHidden());
    QVERIFY(!formPart<QWidget>(home, "widget_empty")->isHidden());
    for (const char *batch : {"CheckBox", "PushButton_2", "PushButton"})
        QVERIFY(formPart<QWidget>(home, batch)->isHidden());
    QCOMPARE(formPart<kit::PushButton>(home, "PushButton_3")->kitIcon().fluent()->path(), kit::FluentIcon::DELETE.path());
    QCOMPARE(formPart<kit::PushButton>(home, "PushButton")->kitIcon().fluent()->path(), kit::FluentIcon::ALIGNMENT.path());
    QCOMPARE(formPart<QGridLayout>(home, "gridLayout")->count(), 0);
    QVERIFY(home.recordlist.isEmpty());
    QVERIFY(!home.alldelete_state);
    QCOMPARE(home.flowlist.size(), 1);
    const Value &fallback = home.flowlist.first();
    QCOMPARE(fallback.value("flow_name").toString(), QStringLiteral("srt_to_dub"));
    QCOMPARE(fallback.value("flow_title").toString(), QStringLiteral("视频翻译"));
    QCOMPARE(fallback.value("flow_formats"), Value::array({"srt", "vtt"}));
    QCOMPARE(fallback.value("flow_filetype").toString(), QStringLiteral("subtitle"));
}

void TestHomeList::cardGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one row") << 4;
    // A grid row holds four cards, so four fill it exactly and the fifth is the first to wrap.
    QTest::newRow("a second row") << 5;
}

void TestHomeList::cardGrid()
{
    QFETCH(int, count);
    ProbeHome home(cards(count));
    QCOMPARE(home.gridLayout->count(), count);
    for (int i = 0; i < count; ++i) {
        QWidget *card = home.gridLayout->itemAt(i)->widget();
        QCOMPARE(card->parentWidget(), home.widget_items);
        QCOMPARE(card->objectName(), toolCard(i).value("flow_name").toString());
        int row = -1, column = -1, rows = 0, columns = 0;
        home.gridLayout->getItemPosition(i, &row, &column, &rows, &columns);
        // Card 3 ends the first row at (0, 3) and card 4 starts the second at (1, 0).
        QCOMPARE(qMakePair(row, column), qMakePair(i / 4, i % 4));
    }
    if (count == 0)
        return;
    // A card's hand-over reaches the page's own add_db_item.
    auto *first = qobject_cast<HomeItemWidget *>(home.gridLayout->itemAt(0)->widget());
    // The payload carries nothing but md5; the card adds its own definition under "flowdata"
    // before the page receives it.
    first->open_workflow(Value::object({{"md5", "abc"}}));
    QCOMPARE(home.added.size(), 1);
    QCOMPARE(home.added.first().value("flowdata"), toolCard(0));
}

// The answer is what the faked dialog returns, 0 for no and 1 for yes. "no draft" shows that an
// empty list still asks and still empties the table; "table kept" is a confirmed clear whose table
// could not be emptied.
void TestHomeList::clearing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("drafts");
    QTest::addColumn<bool>("tableEmptied");
    QTest::newRow("declined") << 0 << 2 << true;
    QTest::newRow("no draft") << 1 << 0 << true;
    QTest::newRow("drafts") << 1 << 2 << true;
    QTest::newRow("table kept") << 1 << 2 << false;
}

void TestHomeList::clearing()
{
    QFETCH(int, answer);
    QFETCH(int, drafts);
    QFETCH(bool, tableEmptied);
    const QDir root(appglobal.draftdir);
    // The folder's name has the same form as a draft's id, 32 hex digits, so its place outside the
    // root is what sets it apart.
    const QString outside = QDir(m_scratch->path()).filePath(QStringLiteral("elsewhere/0123456789abcdef0123456789abcdef"));
    QVERIFY(QDir().mkpath(outside));
    QList<QVariantMap> records;
    QStringList folders;
    for (int i = 0; i < drafts; ++i) {
        // Each draft's folder is named by its id.
        const QString vid = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('a'));
        // The id is padded with 'a' to 32 hex digits: for i = 1 it is thirty-one times 'a' and
        // then 1. The folder lies in "audio", the one that belongs to the table named by
        // _draft_table.
        folders << root.filePath(QStringLiteral("audio/") + vid);
        QVERIFY(QDir().mkpath(folders.last()));
        records << record(vid, folders.last());
    }
    if (drafts)
        records << record(QStringLiteral("out"), outside);  // a record pointing out of the root

    ProbeHome home;
    home.tableEmptied = tableEmptied;
    home.fill(records);
    // QPointer turns null when its object is destroyed, so the rows can still be asked about after
    // the clear. They are collected before the click because afterwards the page no longer finds
    // them.
    QList<QPointer<RecordItem>> rows;
    for (RecordItem *row : home.findChildren<RecordItem *>())
        rows << row;

    // Must be in place before the click: the question is answered inside the click handler, and
    // the clear is complete when mouseClick returns.
    seamfakes::AnsweringMessageSink sink(answer);
    const ScopedMessageSink scope(sink);
    QTest::mouseClick(formPart<QPushButton>(home, "PushButton_3"), Qt::LeftButton);
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, QStringLiteral("确定要清空全部草稿吗？"));
    QVERIFY(sink.danger);

    if (!answer) {
        QCOMPARE(home.clears, 0);
        QCOMPARE(home.recordlist.size(), records.size());
        // Two drafts and the record pointing outside make three rows, and the stretch makes four
        // entries.
        QCOMPARE(home.layoutEntries().size(), records.size() + 1);
        QVERIFY(home.listShown());
        for (const QString &folder : folders)
            QVERIFY(QFileInfo::exists(folder));
        return;
    }
    QCOMPARE(home.clears, 1);
    QVERIFY(home.recordlist.isEmpty());
    QCOMPARE(home.layoutEntries(), QStringList());
    // layoutEntries leaves out what it doesn't know, so the bare count proves that nothing at all
    // is left, the stretch included.
    QCOMPARE(home.verticalLayout_6->count(), 0);
    QCOMPARE(home.count(), QStringLiteral("本地草稿（0）"));
    QVERIFY(home.emptyShown());
    // Rows leave their parent at once and are destroyed later.
    for (const QPointer<RecordItem> &row : rows) {
        QVERIFY(row);
        QVERIFY(!row->parent());
    }
    runDeferredDeletes();
    for (const QPointer<RecordItem> &row : rows)
        QVERIFY(!row);
    // Folders go with their records only, and only inside the draft root.
    for (const QString &folder : folders)
        QCOMPARE(QFileInfo::exists(folder), !tableEmptied);
    // With drafts present, this folder's record was cleared along with the others, yet the folder
    // stays.
    QVERIFY(QFileInfo::exists(outside));
}

void TestHomeList::removingRows()
{
    ProbeHome home;
    // Covers a numeric id, an id that occurs twice and plain ones; each step below builds on the
    // list the previous one left.
    home.fill({record("v1"), record(7), record("v2"), record("v2"), record("v3")});
    QCOMPARE(home.count(), QStringLiteral("本地草稿（5）"));
    QCOMPARE(home.layoutEntries(), (QStringList{"v1", "7", "v2", "v2", "v3", "|"}));

    // An id held as a number matches the same number written as text.
    QPointer<QWidget> seven = home.findChild<RecordItem *>(QStringLiteral("RecordItem_7"));
    home._remove_widget_item(QStringLiteral("7"), QStringLiteral("RecordItem_7"));
    QCOMPARE(home.layoutEntries(), (QStringList{"v1", "v2", "v2", "v3", "|"}));
    QCOMPARE(home.count(), QStringLiteral("本地草稿（4）"));
    QVERIFY(seven && !seven->parent());

    // Two rows of one id: one row per call, the upper one; the records of that id all go.
    home._remove_widget_item(QStringLiteral("v2"), QString());
    QCOMPARE(home.layoutEntries(), (QStringList{"v1", "v2", "v3", "|"}));
    QCOMPARE(home.count(), QStringLiteral("本地草稿（2）"));

    // A matching object name is enough; the count follows the records, which keep v3's.
    home._remove_widget_item(QStringLiteral("x"), QStringLiteral("RecordItem_v3"));
    QCOMPARE(home.layoutEntries(), (QStringList{"v1", "v2", "|"}));
    QCOMPARE(home.count(), QStringLiteral("本地草稿（2）"));

    // Nothing matches: no row goes.
    home._remove_widget_item(QStringLiteral("zz"), QStringLiteral("RecordItem_zz"));
    QCOMPARE(home.layoutEntries(), (QStringList{"v1", "v2", "|"}));
    QVERIFY(home.listShown());

    // This row has had no record since the earlier v2 call; it is still found, because rows are
    // looked up by themselves. The v1 call then takes a row and its record.
    home._remove_widget_item(QStringLiteral("v2"), QStringLiteral("RecordItem_v2"));
    home._remove_widget_item(QStringLiteral("v1"), QStringLiteral("RecordItem_v1"));
    // The stretch is still there, yet no row is: the empty view shows.
    QCOMPARE(home.layoutEntries(), QStringList{"|"});
    QVERIFY(home.emptyShown());
    // The one still counted is v3, whose row went by object name alone.
    QCOMPARE(home.count(), QStringLiteral("本地草稿（1）"));
}

void TestHomeList::namesakesAreToldApart()
{
    // Two files of one name from two folders: each row adds its folder; a third name stays plain,
    // and once one namesake goes the other is plain again.
    const auto file = [](const char *vid, const QString &path) {
        // The files need not exist, since the name is cut from the path as text.
        QVariantMap r = record(vid);
        r.insert("base_name", QFileInfo(path).fileName());
        r.insert("file_path", path);
        return r;
    };
    ProbeHome home;
    home.fill({file("a", "/films/season1/episode.srt"), file("b", "/films/season2/episode.srt"),
               file("c", "/films/season2/other.srt")});
    // Looks the label up anew on each call, so it shows the text as it stands after an insert or a
    // removal.
    const auto name = [&home](const char *vid) {
        return home.rowOf(QString::fromLatin1(vid))->findChild<QLabel *>(QStringLiteral("BodyLabel"))->text();
    };
    QCOMPARE(name("a"), QStringLiteral("episode.srt（season1）"));
    QCOMPARE(name("b"), QStringLiteral("episode.srt（season2）"));
    QCOMPARE(name("c"), QStringLiteral("other.srt"));
    // A new namesake at the top is told apart too.
    home.insert(file("d", "/downloads/other.srt"));
    // The insert changes two rows: the new one gets its folder, and "c", plain until now, gets one
    // as well.
    QCOMPARE(name("d"), QStringLiteral("other.srt（downloads）"));
    QCOMPARE(name("c"), QStringLiteral("other.srt（season2）"));
    home._remove_widget_item(QStringLiteral("b"), QStringLiteral("RecordItem_b"));
    QCOMPARE(name("a"), QStringLiteral("episode.srt"));
    // The full path is in the tooltip even when the label shows the bare name.
    QCOMPARE(home.rowOf("a")->findChild<QLabel *>(QStringLiteral("BodyLabel"))->toolTip(),
             QStringLiteral("/films/season1/episode.srt"));

    // Two drafts of one file (two tools): one folder, so their times tell them apart.
    QVariantMap later = file("e", "/films/season1/episode.srt");
    // "a" keeps the time from record(), so the two drafts lie 59 minutes apart and differ in a
    // text that is exact to the minute.
    later.insert("add_time", 1700000000 - 60);
    home.insert(later);
    // Formats in local time, so the expected text follows the time zone of the machine.
    const auto at = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t).toString("MM-dd HH:mm"); };
    QCOMPARE(name("e"), QStringLiteral("episode.srt（%1）").arg(at(1700000000 - 60)));
    QCOMPARE(name("a"), QStringLiteral("episode.srt（%1）").arg(at(1700000000 - 3600)));
}

void TestHomeList::oneTrailingStretch()
{
    ProbeHome home;
    // Filling with nothing adds no stretch; the first insert below has to bring it.
    home.fill({});
    QCOMPARE(home.layoutEntries(), QStringList());
    QVERIFY(home.emptyShown());
    QCOMPARE(home.count(), QStringLiteral("本地草稿（0）"));

    home.insert(record("a"));
    QCOMPARE(home.layoutEntries(), (QStringList{"a", "|"}));
    QVERIFY(home.listShown());
    home.insert(record("b"));
    QCOMPARE(home.layoutEntries(), (QStringList{"b", "a", "|"}));
    QCOMPARE(home.count(), QStringLiteral("本地草稿（2）"));
    // The records are kept in the order of the rows, newest first.
    QCOMPARE(home.recordlist.first().value("vid"), QVariant("b"));

    // After a clear the first new draft brings the list back with that one row.
    seamfakes::AnsweringMessageSink sink(1);
    const ScopedMessageSink scope(sink);
    // A clear takes the stretch away too, so the insert after it starts from a bare layout.
    home.on_cleardraft();
    home.insert(record("c"));
    QCOMPARE(home.layoutEntries(), (QStringList{"c", "|"}));
    QVERIFY(home.listShown());

    // Deleting down to none keeps the stretch; the next draft does not add another.
    home._remove_widget_item(QStringLiteral("c"), QStringLiteral("RecordItem_c"));
    QCOMPARE(home.layoutEntries(), QStringList{"|"});
    QVERIFY(home.emptyShown());
    QCOMPARE(home.count(), QStringLiteral("本地草稿（0）"));
    home.insert(record("d"));
    QCOMPARE(home.layoutEntries(), (QStringList{"d", "|"}));
    QCOMPARE(home.count(), QStringLiteral("本地草稿（1）"));

    // Here the stretch comes from filling, not from an insert. Filled records keep their given
    // order, and a later one goes above them.
    ProbeHome loaded;
    loaded.fill({record("x"), record("y")});
    loaded.insert(record("z"));
    QCOMPARE(loaded.layoutEntries(), (QStringList{"z", "x", "y", "|"}));
    QVERIFY(loaded.listShown());
}

void TestHomeList::agesFromTheMomentTheListIsShown()
{
    constexpr qint64 start = 1700000000;
    seamfakes::FixedClock clock(start);
    const ScopedClock at(clock);
    // Moves the clock that is already installed, so the page sees the new time at its next look.
    const auto later = [&clock](int minutes) { clock.at += std::chrono::minutes(minutes); };
    QVariantMap newer = record("n");
    newer.insert("add_time", start - 60);
    QVariantMap older = record("o");
    older.insert("add_time", start - 600);
    auto *home = new ProbeHome(cards(1));
    // The window isn't shown yet, so the first ages are counted from the filling: 60 seconds make
    // 1 minute and 600 make 10.
    m_window->setCentralWidget(home);
    home->fill({newer, older});
    QCOMPARE(home->ages(), (QStringList{"1分钟前", "10分钟前"}));

    // Shown half an hour later: every row from that moment.
    later(30);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(home->ages(), (QStringList{"31分钟前", "40分钟前"}));

    // A change stored for one draft later on keeps its row on the list's moment.
    later(7);
    // The clock now stands at 37 minutes. A row that took its age from the clock would read 47
    // minutes here instead of 40.
    home->rowOf(QStringLiteral("o"))->_up_record_data(QStringLiteral("o"), QStringLiteral("strtime"), "00:09");
    QCOMPARE(home->ages(), (QStringList{"31分钟前", "40分钟前"}));
    // So does a new draft's row.
    QVariantMap added = record("a");
    // Dated at 37 minutes, 7 after the moment the list was shown, so its age is negative and reads
    // as "just now".
    added.insert("add_time", qint64(start) + 37 * 60);
    home->insert(added);
    QCOMPARE(home->ages(), (QStringList{"刚刚", "31分钟前", "40分钟前"}));

    // Shown again (back from a tool page): all rows move on together.
    home->hide();
    later(20);
    home->show();
    // The clock stands at 57 minutes: 57 - 37 = 20 for the new draft, 57 + 1 = 58 for the next,
    // and 57 + 10 = 67 for the oldest, which is shown as one hour.
    QCOMPARE(home->ages(), (QStringList{"20分钟前", "58分钟前", "1小时前"}));
}

void TestHomeList::screenshots()
{
    // A fixed time keeps the ages in the pictures the same from run to run.
    seamfakes::FixedClock clock(1700000000);
    const ScopedClock at(clock);
    auto *home = new ProbeHome(cards(3));
    home->StrongBodyLabel_3->setText(QStringLiteral("字幕工具"));
    QVariantMap typed = record("t1");
    typed.insert("base_name", "");
    // This draft has typed text where the others have a file name, and its duration is blank.
    typed.insert("inputtext", "欢迎来到今天的节目，我们将一起探索人工智能如何改变内容创作");
    typed.insert("strtime", "");
    typed.insert("flow_icon", "TXTVOICE");
    typed.insert("flow_color", "#8e7cc3");
    QVariantMap done = record("v2");
    // The other two keep status 0, so both states appear in one picture.
    done.insert("status", 1);
    done.insert("base_name", "interview_final.srt");
    done.insert("add_time", 1700000000 - 300);
    home->fill({done, typed, record("v3")});
    m_window->setCentralWidget(home);
    m_window->resize(1000, 640);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Cards share the grid's width and keep their own height limits.
    const QWidget *card = home->gridLayout->itemAt(0)->widget();
    QVERIFY(card->height() >= 130 && card->height() <= 200);
    // One pixel of difference is allowed, because the width doesn't always divide evenly among the
    // columns.
    QVERIFY(qAbs(home->gridLayout->itemAt(1)->widget()->width() - card->width()) <= 1);
    testsupport::saveThemedScreenshots(*home, QStringLiteral("homelist-drafts"));

    auto *empty = new ProbeHome(cards(5));
    // The window gives up and deletes its former central widget, so home and card must not be used
    // from here on.
    m_window->setCentralWidget(empty);
    // The window is already exposed, so a short turn of the event loop is enough to lay out the
    // new page.
    QTest::qWait(20);
    testsupport::saveThemedScreenshots(*empty, QStringLiteral("homelist-empty"));
}

QTEST_MAIN(TestHomeList)
#include "tst_homelist.moc"
