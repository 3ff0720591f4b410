/*
 * Checks the list row that shows one saved record: the texts, icons and colours it derives from
 * the record map, and what clicks, hovers and later updates do to it. Apart from the form test,
 * each test takes a map from draft(), hands it to add_data() and reads the child widgets back by
 * object name. ProbeRow stands for the section around the row, so calls that leave the row can be
 * counted. The clock and the desktop launcher are replaced for the whole run, and opening() also
 * answers the dialogs, so results depend on neither the real time nor a user. State shared through
 * appglobal is put back after each test.
 */
#include "component/section/recorditem.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "config/gui/myfluenticon.h"
#include "platform/shellreveal.h"
#include "support/flowdialogs.h"
#include "support/formpart.h"
#include "support/formcheck.h"
#include "support/iconcolour.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"

#include "kit/fluenticon.h"
#include "kit/iconwidget.h"
#include "kit/label.h"
#include "kit/pushbutton.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::formPart;

namespace {

// The fixed clock reports this many seconds; record times are made from it after a cast to qint64,
// so an age comes out the same on each run.
constexpr double kNow = 1700000000;  // 2023-11-14

// A section's row: it counts deletes and keeps the record each opening hands on.
class ProbeRow final : public RecordItem {
public:
    using RecordItem::RecordItem;
    void on_delete() override { ++deletes; }
    // Appends a copy of the record, so an entry keeps what the row held at that opening even if
    // the record changes later.
    void open_edit(QMouseEvent *) override { opened << item; }
    int deletes = 0;
    QList<QVariantMap> opened;
};

// Builds a complete record and lays `over` on top. A valid value replaces or adds a key; an
// invalid QVariant takes the key out. So {"base_name", ""} leaves an empty name in the record,
// while {"base_name", QVariant()} leaves a record with no such key.
QVariantMap draft(const QVariantMap &over = {})
{
    // The default add_time lies 30 seconds before the fixed clock, 1699999970, which columns()
    // expects to read as "刚刚".
    QVariantMap item{{"vid", "v1"},
                     {"base_name", "talk.mp4"},
                     {"add_time", qint64(kNow) - 30},
                     {"strtime", "01:05"},
                     {"status", 0},
                     {"flow_color", "#ffba73"},
                     {"flow_icon", "subtitle"},
                     {"flow_name", "media_to_srt"}};
    for (auto it = over.begin(); it != over.end(); ++it) {
        // An empty string is still a valid QVariant, so only a default-made QVariant reaches the
        // removal.
        if (it.value().isValid())
            item.insert(it.key(), it.value());
        else
            item.remove(it.key());
    }
    return item;
}


// The icon a kit widget shows: its file and the colour it is drawn in.
QPair<QString, QColor> shown(const kit::IconSource &icon)
{
    // A source with no fluent icon gives an empty path and an invalid colour, so a comparison with
    // an expected icon fails instead of reading through null.
    const kit::FluentIconBase *fluent = icon.fluent();
    return fluent ? qMakePair(fluent->path(), fluent->fillFor(false, {})) : qMakePair(QString(), QColor());
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data fills the
// table for the test of the same name, and init() and cleanup() surround each table row, not just
// each function.
class TestRecordItem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formHasItsPartsAndTexts();
    void names_data();
    void names();
    void columns();
    void statusFollowsTheBusForThisDraftOnly();
    void tileFromTheRecord();
    void relativeTimes_data();
    void relativeTimes();
    void opening_data();
    void opening();
    void pressOnTheNameReveals();
    void deleteButtonCallsTheHook();
    void hoverTint();
    void colorsFollowTheTheme();
    void nameFollowsAThemeAppliedAfterTheRowWasMade();

private:
    // Holds the real file that the reveal test needs; the directory is deleted together with the
    // test object.
    QTemporaryDir m_dir{testsupport::testHome() + QStringLiteral("/rowXXXXXX")};
    // One entry for each launch, as the program and its arguments joined by spaces.
    QStringList m_started;
    // Declared before m_at, which is built on it: members are destroyed in reverse order, so the
    // scope ends before its clock goes.
    std::unique_ptr<seamfakes::FixedClock> m_clock;
    std::unique_ptr<ScopedClock> m_at;
};

void TestRecordItem::initTestCase()
{
    registerResources();
    // Records a launch and reports success, so a press on a name starts no real file manager. The
    // lambda writes to m_started, which init() empties so that a test sees its own launches only.
    platform::setDetachedLauncher([this](const QString &program, const QStringList &args) {
        m_started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    });
}

void TestRecordItem::init()
{
    m_clock = std::make_unique<seamfakes::FixedClock>(kNow);
    m_at = std::make_unique<ScopedClock>(*m_clock);
    m_started.clear();
}

void TestRecordItem::cleanup()
{
    // Ends the clock scope while its clock still exists; init() then replaces m_clock with no
    // scope left on the old one.
    m_at.reset();
    // Put back here and not at the end of a test, because a failed QCOMPARE returns from the test
    // at once and would skip it. The colour is the one the status and tile tests expect, #10B981.
    appglobal.serviceisdown = false;
    appglobal.color = QStringLiteral("#10B981");
}

void TestRecordItem::formHasItsPartsAndTexts()
{
    // No record is added, so the texts compared below are the ones the form itself starts with.
    const RecordItem row;
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "RecordItem", "Form"},
        {"horizontalLayout", "QHBoxLayout"},
        {"ToolButton", "kit::ToolButton"},
        {"BodyLabel", "kit::BodyLabel", "file.srt"},
        {"BodyLabel_5", "kit::BodyLabel", "254GB"},
        {"BodyLabel_4", "kit::BodyLabel", ""},
        {"BodyLabel_3", "kit::BodyLabel", "24小时前"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"verticalLayout", "QVBoxLayout"},
        {"IconWidget", "kit::IconWidget"},
        {"BodyLabel_2", "kit::BodyLabel", "已完成"},
        {"PushButton", "kit::PushButton", "编辑"},
        {"TransparentToolButton", "kit::TransparentToolButton"},
    };
    // Comparing with an empty list, rather than testing a bool, lets the failure output show an
    // entry that differs.
    QCOMPARE(formcheck::mismatches(row, table), QStringList());
    QCOMPARE(formcheck::autoConnectedHooks(row), QStringList());
    QCOMPARE(row.size(), QSize(828, 50));
    QCOMPARE(row.cursor().shape(), Qt::ArrowCursor);
    auto *layout = formPart<QHBoxLayout>(row, "horizontalLayout");
    QCOMPARE(layout->spacing(), 9);
    QCOMPARE(layout->contentsMargins(), QMargins(9, 9, 9, 9));
    QCOMPARE(formPart<QHBoxLayout>(row, "horizontalLayout_2")->spacing(), 3);

    // isHidden() reports an explicit hide, unlike isVisible(), which is false for any child of a
    // window not yet shown. That is why it can be asked of a row that is never shown.
    QVERIFY(formPart<QWidget>(row, "BodyLabel_5")->isHidden());
    QCOMPARE(formPart<QWidget>(row, "ToolButton")->minimumSize(), QSize(30, 30));
    QCOMPARE(formPart<QWidget>(row, "ToolButton")->maximumSize(), QSize(30, 30));
    QCOMPARE(formPart<QWidget>(row, "IconWidget")->maximumSize(), QSize(13, 13));
    const QList<QPair<const char *, int>> widths{{"BodyLabel_5", 50}, {"BodyLabel_4", 60}, {"BodyLabel_3", 80},
                                                 {"BodyLabel_2", 60}, {"PushButton", 80},
                                                 {"TransparentToolButton", 50}};
    // Equal minimum and maximum widths pin a column, so the columns of rows stacked in a list line
    // up whatever their texts.
    for (const auto &[name, width] : widths) {
        QCOMPARE(formPart<QWidget>(row, name)->minimumWidth(), width);
        QCOMPARE(formPart<QWidget>(row, name)->maximumWidth(), width);
    }
    for (const char *grey : {"BodyLabel_5", "BodyLabel_4", "BodyLabel_3"}) {
        QCOMPARE(formPart<kit::BodyLabel>(row, grey)->lightColor(), QColor(153, 153, 153));
        QCOMPARE(formPart<kit::BodyLabel>(row, grey)->darkColor(), QColor(102, 102, 102));
    }
    auto *name = formPart<kit::BodyLabel>(row, "BodyLabel");
    QCOMPARE(name->lightColor(), QColor(0x33, 0x33, 0x33));
    QCOMPARE(name->darkColor(), QColor(0xee, 0xee, 0xee));
    QCOMPARE(name->font().family(), QStringLiteral("Segoe UI"));
    auto *status = formPart<kit::BodyLabel>(row, "BodyLabel_2");
    // The same grey in both themes; the status test shows that a finished record replaces both
    // with the application colour.
    QCOMPARE(status->lightColor(), QColor(0x66, 0x66, 0x66));
    QCOMPARE(status->darkColor(), QColor(0x66, 0x66, 0x66));

    auto *edit = formPart<kit::PushButton>(row, "PushButton");
    QCOMPARE(edit->iconSize(), QSize(13, 13));
    QCOMPARE(shown(edit->kitIcon()).first, kit::FluentIcon::PENCIL_INK.path());
    QCOMPARE(shown(formPart<kit::ToolButton>(row, "TransparentToolButton")->kitIcon()),
             qMakePair(kit::FluentIcon::DELETE.path(), QColor(0x66, 0x66, 0x66)));
    QVERIFY(!formPart<QWidget>(row, "PushButton")->isHidden());
    QVERIFY(!formPart<QWidget>(row, "TransparentToolButton")->isHidden());
}

void TestRecordItem::names_data()
{
    QTest::addColumn<QVariantMap>("over");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");  // underlined, pointing hand
    // Removes base_name through draft(), to show that a missing name and an empty one both fall
    // back to the typed text.
    const QVariant none;
    QTest::newRow("file") << QVariantMap() << "talk.mp4" << true;
    // The first line has 25 characters: 10 Chinese ones and a to o. The name keeps 18 of them, the
    // 10 and a to h, and then adds "..".
    QTest::newRow("typed, long line")
        << QVariantMap{{"base_name", ""}, {"inputtext", "一二三四五六七八九十abcdefghijklmno\n第二行"}}
        << "一二三四五六七八九十abcdefgh.." << false;
    // The dots are added even when nothing was cut.
    QTest::newRow("typed, short line") << QVariantMap{{"base_name", none}, {"inputtext", "你好"}} << "你好.." << false;
    QTest::newRow("typed, no text at all") << QVariantMap{{"base_name", none}} << "未命名.." << false;
    // An empty first line is kept as it is: neither the second line nor "未命名" takes its place.
    QTest::newRow("typed, empty first line") << QVariantMap{{"base_name", ""}, {"inputtext", "\nabc"}} << ".." << false;
    // Both characters of the pair end the line, so no stray carriage return is left before the
    // dots.
    QTest::newRow("carriage return pair") << QVariantMap{{"base_name", ""}, {"inputtext", "ab\r\ncd"}} << "ab.." << false;
    QTest::newRow("line separator")
        << QVariantMap{{"base_name", ""}, {"inputtext", QStringLiteral("ab\u2028cd")}} << "ab.." << false;
    // Characters are code points: 18 emoji stay whole.
    const QString emoji = QString::fromUtf8("😀").repeated(20);
    // Each emoji takes two UTF-16 units in a QString, so the 20 are 40 units long. A cut at 18
    // units would leave 9 emoji; the row must keep 18, which is 36 units.
    QTest::newRow("beyond the basic plane")
        << QVariantMap{{"base_name", ""}, {"inputtext", emoji}} << QString::fromUtf8("😀").repeated(18) + ".." << false;
    // Names are outside text and never taken as markup.
    QTest::newRow("markup") << QVariantMap{{"base_name", "<b>a</b>.mp4"}} << "<b>a</b>.mp4" << true;
}

void TestRecordItem::names()
{
    QFETCH(QVariantMap, over);
    QFETCH(QString, name);
    QFETCH(bool, link);
    RecordItem row;
    row.add_data(draft(over));
    auto *label = formPart<QLabel>(row, "BodyLabel");
    QCOMPARE(label->text(), name);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->font().underline(), link);
    QCOMPARE(label->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A label with no cursor of its own reports the one it inherits, so the shape alone can't
    // prove that none was set; the attribute can.
    QCOMPARE(label->testAttribute(Qt::WA_SetCursor), link);
}

void TestRecordItem::columns()
{
    RecordItem row;
    row.add_data(draft());
    QCOMPARE(row.vid, QStringLiteral("v1"));
    // The object name carries the record id, and the hover style sheet selects the row by it.
    QCOMPARE(row.objname, QStringLiteral("RecordItem_v1"));
    QCOMPARE(row.objectName(), QStringLiteral("RecordItem_v1"));
    QCOMPARE(formPart<QLabel>(row, "BodyLabel_4")->text(), QStringLiteral("01:05"));
    QCOMPARE(formPart<QLabel>(row, "BodyLabel_3")->text(), QStringLiteral("刚刚"));
    QVERIFY(formPart<QWidget>(row, "BodyLabel_5")->isHidden());

    RecordItem typed;
    // A numeric id is turned into text, giving "RecordItem_42".
    typed.add_data(draft({{"strtime", ""}, {"vid", 42}}));
    QCOMPARE(formPart<QLabel>(typed, "BodyLabel_4")->text(), QString());
    QCOMPARE(typed.objname, QStringLiteral("RecordItem_42"));

    // A length that could not be read, stored by earlier versions as "00:00": none is listed.
    RecordItem subtitleDub;
    subtitleDub.add_data(draft({{"strtime", "00:00"}, {"duration", 0}, {"base_name", "bi.srt"}}));
    QCOMPARE(formPart<QLabel>(subtitleDub, "BodyLabel_4")->text(), QString());
    RecordItem shortClip;
    // The stored text is "00:00" again, but a duration of 0.4 seconds is a length that was read,
    // so the text stays. Only the duration tells this case from the one above.
    shortClip.add_data(draft({{"strtime", "00:00"}, {"duration", 0.4}}));
    QCOMPARE(formPart<QLabel>(shortClip, "BodyLabel_4")->text(), QStringLiteral("00:00"));
}

void TestRecordItem::statusFollowsTheBusForThisDraftOnly()
{
    ProbeRow row;
    // A record without a status must read as not done, just like one with status 0.
    row.add_data(draft({{"status", QVariant()}}));
    auto *icon = formPart<kit::IconWidget>(row, "IconWidget");
    auto *text = formPart<kit::BodyLabel>(row, "BodyLabel_2");
    const QColor grey(0x66, 0x66, 0x66);
    const QColor theme(0x10, 0xB9, 0x81);
    // Reads the widgets anew at each call, so one lambda serves before and after each update.
    // Icon, text and both theme colours are compared together, which catches an update that
    // changes only some of them.
    const auto state = [&] {
        return std::make_tuple(shown(icon->icon()), text->text(), text->lightColor(), text->darkColor());
    };
    const auto notDone = std::make_tuple(qMakePair(kit::FluentIcon::INFO.path(), grey), QStringLiteral("未完成"), grey, grey);
    const auto done = std::make_tuple(qMakePair(kit::FluentIcon::COMPLETED.path(), theme), QStringLiteral("已完成"), theme, theme);
    QCOMPARE(state(), notDone);

    // Updates reach rows by record id: another id, or an empty one, must leave this row alone.
    row._up_record_data(QStringLiteral("other"), QStringLiteral("status"), 1);
    row._up_record_data(QString(), QStringLiteral("status"), 1);
    QCOMPARE(state(), notDone);
    row._up_record_data(QStringLiteral("v1"), QStringLiteral("status"), 1);
    QCOMPARE(state(), done);
    row._up_record_data(QStringLiteral("v1"), QStringLiteral("status"), 0);
    QCOMPARE(state(), notDone);

    // Another field goes into the record only; a later opening hands the updated record on.
    appglobal.serviceisdown = true;
    // The second update is for v2, so the record handed on must hold 3 and not 9. With
    // serviceisdown true, opening() shows that this kind of draft opens without a dialog.
    row._up_record_data(QStringLiteral("v1"), QStringLiteral("selectid"), 3);
    row._up_record_data(QStringLiteral("v2"), QStringLiteral("selectid"), 9);
    QCOMPARE(formPart<QLabel>(row, "BodyLabel")->text(), QStringLiteral("talk.mp4"));
    row.open_edit_check();
    QCOMPARE(row.opened.size(), 1);
    QCOMPARE(row.opened.first().value("selectid"), QVariant(3));
}

void TestRecordItem::tileFromTheRecord()
{
    RecordItem row;
    row.add_data(draft({{"flow_color", ""}, {"flow_icon", "subtitle"}}));
    auto *tile = formPart<kit::ToolButton>(row, "ToolButton");
    // No colour of its own: the application colour.
    QVERIFY(tile->styleSheet().endsWith(QStringLiteral("rgba(16, 185, 129, 0.1); }")));
    // The icon takes the full colour and the tile behind it the same colour at a tenth of the
    // opacity: #10B981 is 16, 185, 129.
    QCOMPARE(shown(tile->kitIcon()), qMakePair(MyFluentIcon::SUBTITLE.path(), QColor("#10B981")));
}

void TestRecordItem::relativeTimes_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<QString>("text");
    const auto date = [](qint64 age, const char *format) {
        // Formats in the local time zone of the machine, so the expected text holds wherever the
        // test runs.
        return QDateTime::fromSecsSinceEpoch(qint64(kNow) - age).toString(QLatin1String(format));
    };
    QTest::newRow("30 s") << qint64(30) << "刚刚";
    // A negative age puts the record ten minutes ahead of the clock; it reads as new, not as a
    // negative count.
    QTest::newRow("future") << qint64(-600) << "刚刚";
    // 359 seconds are 5 whole minutes: units are rounded down, as are the 30 hours below that give
    // 1 day.
    QTest::newRow("5 min") << qint64(5 * 60 + 59) << "5分钟前";
    QTest::newRow("3 h") << qint64(3 * 3600) << "3小时前";
    QTest::newRow("30 h") << qint64(30 * 3600) << "1天前";
    // Older records show a date. In UTC this one falls on 11-11 of the same year, so the year is
    // left out; 400 days back is 2022-10-10, so the year is shown.
    QTest::newRow("3 days") << qint64(3 * 86400) << date(3 * 86400, "MM-dd HH:mm");
    QTest::newRow("last year") << qint64(400 * 86400) << date(400 * 86400, "yyyy-MM-dd HH:mm");
}

void TestRecordItem::relativeTimes()
{
    QFETCH(qint64, age);
    QFETCH(QString, text);
    RecordItem row;
    row.add_data(draft({{"add_time", qint64(kNow) - age}}));
    QCOMPARE(formPart<QLabel>(row, "BodyLabel_3")->text(), text);
}

void TestRecordItem::opening_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("installs");
    // How many download dialogs the click must raise; `opens` then says whether the draft opens
    // after them.
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("opens");
    QTest::newRow("engine installed") << "media_to_srt" << true << false << 0 << true;
    // Opens although serviceisdown is false, so the check depends on the record's flow_name.
    QTest::newRow("translation needs no engine") << "srt_to_trans" << false << false << 0 << true;
    QTest::newRow("download completed") << "video_to_dub" << false << true << 1 << true;
    QTest::newRow("download closed") << "video_to_dub" << false << false << 1 << false;
}

void TestRecordItem::opening()
{
    QFETCH(QString, tool);
    QFETCH(bool, installed);
    QFETCH(bool, installs);
    QFETCH(int, dialogs);
    QFETCH(bool, opens);
    AnsweringFlowDialogs answers;
    answers.installs = installs;
    // Routes dialogs to `answers` until the test returns, so no modal dialog waits for a user.
    const ScopedDialogRunner scope(answers);

    // The edit button and a left double click open the draft; a right double click does not.
    for (const QString &how : {QStringLiteral("edit"), QStringLiteral("double click")}) {
        // Set again on each pass, because the end of the previous pass leaves it true.
        appglobal.serviceisdown = installed;
        answers.opened.clear();
        ProbeRow row;
        row.add_data(draft({{"flow_name", tool}}));
        if (how == QLatin1String("edit"))
            QTest::mouseClick(formPart<QPushButton>(row, "PushButton"), Qt::LeftButton);
        else
            QTest::mouseDClick(&row, Qt::LeftButton);
        // QStringList(n, text) holds n copies, so 0 expects no dialog at all.
        QCOMPARE(answers.opened, QStringList(dialogs, QStringLiteral("modeldownWidget")));
        QCOMPARE(row.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(row.opened.first(), row.item);

        // With the engine there, nothing but the mouse button can keep the right double click from
        // opening the draft.
        appglobal.serviceisdown = true;
        QTest::mouseDClick(&row, Qt::RightButton);
        QCOMPARE(row.opened.size(), opens ? 1 : 0);
    }
}

void TestRecordItem::pressOnTheNameReveals()
{
    const QString file = m_dir.filePath(QStringLiteral("talk.mp4"));
    // The file has to exist: the row for gone.mp4 below shows that a missing one launches nothing.
    QFile(file).open(QIODevice::WriteOnly);
    // The expected launch names the folder that holds the file, not the file itself.
    const QString folder = QStringLiteral("xdg-open ") + m_dir.path();
    ProbeRow row;
    row.add_data(draft({{"file_path", file}}));
    auto *name = formPart<QLabel>(row, "BodyLabel");
    QTest::mousePress(name, Qt::LeftButton);
    QTest::mousePress(name, Qt::RightButton);
    // Two equal entries: the left and the right button both reveal.
    QCOMPARE(m_started, QStringList(2, folder));

    m_started.clear();
    ProbeRow gone;
    gone.add_data(draft({{"file_path", m_dir.filePath(QStringLiteral("gone.mp4"))}}));
    QTest::mousePress(formPart<QLabel>(gone, "BodyLabel"), Qt::LeftButton);
    ProbeRow typed;
    // A typed draft has neither a file name nor a path, so its label is plain text and a press
    // does nothing.
    typed.add_data(draft({{"base_name", ""}, {"inputtext", "你好"}, {"file_path", QVariant()}}));
    QTest::mousePress(formPart<QLabel>(typed, "BodyLabel"), Qt::LeftButton);
    QCOMPARE(m_started, QStringList());
    QVERIFY(gone.opened.isEmpty());
}

void TestRecordItem::deleteButtonCallsTheHook()
{
    ProbeRow row;
    row.add_data(draft());
    QTest::mouseClick(formPart<QToolButton>(row, "TransparentToolButton"), Qt::LeftButton);
    QCOMPARE(row.deletes, 1);
    // The press on the button must not also count as opening the row.
    QVERIFY(row.opened.isEmpty());
}

void TestRecordItem::hoverTint()
{
    RecordItem row;
    row.add_data(draft({{"status", 1}}));
    // Sent straight to the row, so the hover does not depend on a real pointer. sendEvent()
    // delivers at once and takes no ownership, so events on the stack will do.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&row, &enter);
    // The selector names this one row, so its child widgets do not pick up the tint.
    QCOMPARE(row.styleSheet(),
             QStringLiteral("#RecordItem_v1 { background-color: rgba(0, 0, 0, 0.05); border-radius: 6px; }"));
    row.resize(828, 50);
    // Taken between enter and leave, so that the pictures show the hovered state.
    testsupport::saveThemedScreenshots(row, QStringLiteral("recorditem-hovered"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    QCOMPARE(row.styleSheet(), QStringLiteral("#RecordItem_v1 { background-color: transparent; border-radius: 6px; }"));
}

// The name, and the delete icon, readable in both themes, at rest and hovered.
void TestRecordItem::colorsFollowTheTheme()
{
    // Dark comes first and light last, which leaves the light theme set for the next test.
    for (const bool dark : {true, false}) {
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        RecordItem row;
        row.add_data(draft());
        row.resize(828, 50);
        row.show();
        // The colours are read once the row is on screen, when its style sheets have been applied
        // to the palettes.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const auto *name = row.findChild<kit::BodyLabel *>(QStringLiteral("BodyLabel"));
        const auto *remove = row.findChild<kit::TransparentToolButton *>(QStringLiteral("TransparentToolButton"));
        const QColor text(dark ? QStringLiteral("#eeeeee") : QStringLiteral("#333333"));
        const QColor grey(dark ? QStringLiteral("#aaaaaa") : QStringLiteral("#666666"));
        QCOMPARE(name->palette().color(QPalette::WindowText), text);
        // Takes the colour from the drawn icon, so it checks what is painted and not only what was
        // asked for.
        QCOMPARE(testsupport::dominantColour(remove->kitIcon().qicon()), grey);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Hovering sets the row's style sheet, which makes Qt style its children again; the name
        // must come out of that with its theme colour.
        QCoreApplication::sendEvent(&row, &enter);
        QCOMPARE(name->palette().color(QPalette::WindowText), text);
    }
}

// A row made and drawn before the start applies the stored dark theme, then hovered: its name
// takes the dark theme's colour, not the light one it had when its sheet first styled it.
void TestRecordItem::nameFollowsAThemeAppliedAfterTheRowWasMade()
{
    kit::setTheme(kit::Theme::Light);
    RecordItem row;
    row.add_data(draft());
    row.resize(828, 50);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    // One hover in the light theme makes the row's sheet style the name before the switch, which
    // is the state this test needs.
    QCoreApplication::sendEvent(&row, &enter);
    QCoreApplication::sendEvent(&row, &leave);
    kit::setTheme(kit::Theme::Dark);
    const auto *name = row.findChild<kit::BodyLabel *>(QStringLiteral("BodyLabel"));
    const auto *age = row.findChild<kit::BodyLabel *>(QStringLiteral("BodyLabel_3"));
    // Read after the switch to dark and before the next hover, so the last comparison shows that
    // hovering leaves the age label's colour as it was.
    const QColor ageBefore = age->palette().color(QPalette::WindowText);
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(QStringLiteral("#eeeeee")));
    QCoreApplication::sendEvent(&row, &enter);
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(QStringLiteral("#eeeeee")));
    QCoreApplication::sendEvent(&row, &leave);
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(QStringLiteral("#eeeeee")));
    QCOMPARE(age->palette().color(QPalette::WindowText), ageBefore);
    // cleanup() does not touch the theme, so the test puts the light one back itself.
    kit::setTheme(kit::Theme::Light);
}

// Makes a main() with a QApplication, which widgets need. The moc file is included below it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRecordItem)
#include "tst_recorditem.moc"
