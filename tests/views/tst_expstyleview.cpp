/*
 * Exercises the tab of stored subtitle style presets: one card that shows a preset's values, and
 * the page that reads the rows, builds a card for each readable one and removes rows on request.
 * The tests share one database in a temporary folder, set up once before the first test and
 * emptied before each. A typical test inserts rows, drives the page by its load call, its header
 * button, a bus signal or a card's delete button, and then reads the outcome from the page's
 * layout and from the database.
 */
#include "bus/videosbus.h"
#include "kit/combobox.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/spinbox.h"
#include "support/formcheck.h"
#include "support/mainwindowstandin.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/database/dbdatabase.h"
#include "utils/timeutil.h"
#include "views/settings/view/expstyleview.h"
#include "views/settings/view/styleitem.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the content column of a preset row. The colours go in unescaped, so a quote or backslash
// in them would break the JSON.
QString style(const QString &color, const QString &bg, int size, int margin, bool withMargin = true)
{
    // The first arg fills %1 with the size. The two-argument arg then fills %2 and %3 in a single
    // pass, so a percent sign inside a colour is not taken for a placeholder.
    QString json = QStringLiteral(R"({"font_name": "宋体", "font_size": %1, "color_hex": "%2", "bg_color_hex": "%3",)"
                                  R"( "outline_color_hex": "#000000")")
                       .arg(size)
                       .arg(color, bg);
    // The closing brace is added after this step, so a preset without a margin is still valid JSON
    // that merely lacks the key.
    if (withMargin)
        json += QStringLiteral(", \"margin_v\": %1").arg(margin);
    return json + QStringLiteral("}");
}

// Reads the list in layout order. An entry that is not a card becomes "|", which makes the spacer
// after the cards visible to the comparisons: one card and the spacer give {"title", "|"}.
QStringList cardTitles(const ExpStyleView &page)
{
    QStringList titles;
    for (int i = 0; i < page.verticalLayout_list->count(); ++i) {
        // A spacer has no widget, and qobject_cast turns that null into a null card.
        const auto *card = qobject_cast<StyleItem *>(page.verticalLayout_list->itemAt(i)->widget());
        titles << (card ? card->title : QStringLiteral("|"));
    }
    return titles;
}

}  // namespace

// The folder is a member so that the database file outlives the single tests; it is removed with
// the test object.
class TestExpStyleView : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(VeskAIDBDatabase::construct(m_dir.filePath(QStringLiteral("veskai.db")))); }
    // Runs before every test and every data row. A false result from clearing is accepted as long
    // as the table is empty.
    void init() { QVERIFY(DbDatabse().clear_all_expstyles() || DbDatabse().get_expstyle().isEmpty()); }

    void cardFormHasItsPartsAndTexts()
    {
        StyleItem item;
        using formcheck::Expected;
        // Each entry gives an object name, its class and, where one is stated, its text. Renaming
        // a widget in the form means changing it here too.
        const QList<Expected> table{
            {"verticalLayout", "QVBoxLayout"},
            {"frame", "QFrame"},
            {"horizontalLayout_3", "QHBoxLayout"},
            {"StrongBodyLabel", "kit::StrongBodyLabel", "标题"},
            {"VerticalSeparator", "kit::VerticalSeparator"},
            {"CaptionLabel", "kit::CaptionLabel", "time"},
            {"TransparentToolButton_3", "kit::TransparentToolButton", ""},
            {"SimpleCardWidget", "kit::SimpleCardWidget"},
            {"horizontalLayout", "QHBoxLayout"},
            {"horizontalLayout_17", "QHBoxLayout"},
            {"BodyLabel_4", "kit::BodyLabel", "字体:"},
            {"ComboBox_15", "kit::ComboBox", "微软雅黑"},
            {"horizontalLayout_24", "QHBoxLayout"},
            {"BodyLabel_9", "kit::BodyLabel", "字体:"},
            {"pushButton", "QPushButton", ""},
            {"horizontalLayout_29", "QHBoxLayout"},
            {"BodyLabel_18", "kit::BodyLabel", "背景色:"},
            {"pushButton_4", "QPushButton", ""},
            {"horizontalLayout_22", "QHBoxLayout"},
            {"BodyLabel_7", "kit::BodyLabel", "描边:"},
            {"pushButton_2", "QPushButton", ""},
            {"horizontalLayout_28", "QHBoxLayout"},
            {"BodyLabel_17", "kit::BodyLabel", "字号:"},
            {"CompactSpinBox_2", "kit::CompactSpinBox"},
            {"horizontalLayout_23", "QHBoxLayout"},
            {"BodyLabel_8", "kit::BodyLabel", "边距:"},
            {"CompactSpinBox_3", "kit::CompactSpinBox"},
        };
        QCOMPARE(formcheck::mismatches(item, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(item), QStringList());
        // These are the values of a card that has not been given a row yet.
        QCOMPARE(item.CompactSpinBox_2->value(), 38);
        QCOMPARE(item.CompactSpinBox_3->value(), 50);
        // The card displays a preset and does not edit it, so its inputs are disabled.
        QVERIFY(!item.ComboBox_15->isEnabled() && !item.CompactSpinBox_2->isEnabled());
        QCOMPARE(item.pushButton_2->minimumSize(), QSize(34, 30));
        QCOMPARE(item.pushButton->minimumSize(), QSize(45, 28));
        QCOMPARE(item.ComboBox_15->maximumWidth(), 300);
        QCOMPARE(item.pushButton->styleSheet(),
                 QStringLiteral("background-color: rgb(255, 255, 255);\nborder: 1px solid #eeeeee;\nborder-radius:5px;"));
    }

    void cardShowsThePresetAsStored()
    {
        StyleItem item;
        // The size of 12000 and the margin of 0 lie outside what the card can show, while the two
        // colours must reach the style sheets exactly as written.
        QVERIFY(item.add_data({{"id", 7}, {"title", "黄字"}, {"add_time", 1714525387},
                               {"content", style("rgb(255,222,0)", "rgba(0,0,0,0)", 12000, 0)}}));
        // The row id becomes part of the object name, which is how the deletion test finds a
        // particular card.
        QCOMPARE(item.objectName(), QStringLiteral("StyleItem_7"));
        QCOMPARE(item.StrongBodyLabel->text(), QStringLiteral("黄字"));
        QCOMPARE(item.ComboBox_15->text(), QStringLiteral("宋体"));
        // The expected text comes from the same formatter, so the check does not depend on the
        // machine's time zone.
        QCOMPARE(item.CaptionLabel->text(), utool::format_local_datetime(1714525387));
        QCOMPARE(item.pushButton->styleSheet(),
                 QStringLiteral("background-color: rgb(255,222,0);\nborder: 1px solid #eeeeee;\nborder-radius:5px;"));
        QVERIFY(item.pushButton_4->styleSheet().startsWith(QStringLiteral("background-color: rgba(0,0,0,0);")));
        // Out-of-range numbers end at the nearest limit: 12000 is shown as 9999, and the margin of
        // 0 as 1.
        QCOMPARE(item.CompactSpinBox_2->value(), 9999);
        QCOMPARE(item.CompactSpinBox_3->value(), 1);
    }

    void cardRefusesRowsItCannotShow_data()
    {
        // The rows fail at different depths: a missing key in a good object, text that does not
        // parse, valid JSON that is not an object, and no content at all.
        QTest::addColumn<QVariantMap>("row");
        QTest::newRow("no margin") << QVariantMap{{"id", 1}, {"add_time", 1}, {"content", style("#fff", "", 20, 5, false)}};
        QTest::newRow("not JSON") << QVariantMap{{"id", 1}, {"add_time", 1}, {"content", "{oops"}};
        QTest::newRow("a list") << QVariantMap{{"id", 1}, {"add_time", 1}, {"content", "[1]"}};
        QTest::newRow("no content") << QVariantMap{{"id", 1}, {"add_time", 1}};
    }
    void cardRefusesRowsItCannotShow()
    {
        QFETCH(QVariantMap, row);
        StyleItem item;
        QVERIFY(!item.add_data(row));
        // A refused row must not rename the card, so it still carries the form's own name.
        QCOMPARE(item.objectName(), QStringLiteral("Form"));
    }

    void listsNewestFirstAndSkipsACorruptRow()
    {
        const qint64 older = DbDatabse().add_expstyle("旧", style("#ffffff", "", 30, 50), 0, 100);
        // The corrupt row has the latest time, so it comes first in the order; skipping it must
        // not stop the rows after it from being listed.
        DbDatabse().add_expstyle("坏", QStringLiteral("{not json"), 0, 300);
        DbDatabse().add_expstyle("新", style("#ffffff", "", 30, 50), 0, 200);
        // Same time as the first row, to pin down the tie: of two rows at 100, the one added later
        // is listed first.
        const qint64 same = DbDatabse().add_expstyle("同时", style("#ffffff", "", 30, 50), 0, 100);
        ExpStyleView page;
        QCOMPARE(page.scroll_CaptionLabel->text(), QStringLiteral("正在加载··"));
        page._on_init_loadview();
        QCOMPARE(cardTitles(page), (QStringList{"新", "同时", "旧", "|"}));
        QVERIFY(same > older);
        // A page left with updates disabled would stay unpainted, so they must be on again after
        // the load, even with a corrupt row in it.
        QVERIFY(page.scrollAreaWidgetContents->updatesEnabled());
        // The page is never shown here, so isVisible would be false for every child; isHidden
        // still tells what was hidden explicitly.
        QVERIFY(!page.SmoothScrollArea->isHidden());
        QVERIFY(page.widget_empty->isHidden());
    }

    void refreshShowsPresetsSavedLaterOrTellsThereAreNone()
    {
        testsupport::MainWindowStandIn window;
        ExpStyleView page;
        page._on_init_loadview();
        QCOMPARE(page.scroll_CaptionLabel->text(), QStringLiteral("还没有任何预设的字幕样式"));
        page.on_header_button_clicked();
        QCOMPARE(window.findChildren<kit::InfoBar *>().size(), 1);
        QCOMPARE(window.findChildren<kit::InfoBar *>().first()->content(), QStringLiteral("还没有预设过样式"));

        DbDatabse().add_expstyle("后来", style("#ffffff", "", 30, 50), 0, 100);
        page._on_init_loadview();  // the first load does not read again
        QVERIFY(page.findChildren<StyleItem *>().isEmpty());
        // Unlike the load call above, the header button reads the database each time, so the new
        // row appears now.
        page.on_header_button_clicked();
        QCOMPARE(cardTitles(page), (QStringList{"后来", "|"}));
        QCOMPARE(page.rightBotton()->text, QStringLiteral("刷新列表"));
    }

    // A workbench saves a preset: the tab lists it without a refresh, open already or not yet.
    void savedPresetIsListedAtOnce_data()
    {
        // When the tab is not open, the signal arrives before the first load. That load must then
        // give one card, not none and not two.
        QTest::addColumn<bool>("openFirst");
        QTest::newRow("tab open") << true;
        QTest::newRow("tab not opened yet") << false;
    }
    void savedPresetIsListedAtOnce()
    {
        QFETCH(bool, openFirst);
        ExpStyleView page;
        if (openFirst)
            page._on_init_loadview();
        DbDatabse().add_expstyle("刚存的", style("#ffffff", "", 30, 50), 0, 100);
        // Inserting through the database does not touch the page in this test; the signal does. It
        // has to follow the insert, and the list is compared without running the event loop, so
        // the page must react within the emit.
        emit videosBus.expstyles_changed();
        if (!openFirst)
            page._on_init_loadview();
        QCOMPARE(cardTitles(page), (QStringList{"刚存的", "|"}));
        QVERIFY(!page.SmoothScrollArea->isHidden());
        QVERIFY(page.widget_empty->isHidden());
    }

    void deletingACardRemovesItsRow()
    {
        testsupport::MainWindowStandIn window;
        const qint64 a = DbDatabse().add_expstyle("甲", style("#ffffff", "", 30, 50), 0, 100);
        const qint64 b = DbDatabse().add_expstyle("乙", style("#ffffff", "", 30, 50), 0, 200);
        ExpStyleView page;
        page._on_init_loadview();
        // Answers the confirmation with 1, meaning yes, and stays installed to the end of the
        // test, so both deletions are confirmed.
        seamfakes::AnsweringMessageSink yes(1);
        const ScopedMessageSink scope(yes);
        page.findChild<StyleItem *>(QStringLiteral("StyleItem_%1").arg(a))->TransparentToolButton_3->click();
        QCOMPARE(yes.content, QStringLiteral("甲"));
        QCOMPARE(yes.title, QStringLiteral("确认删除"));
        // The older card was deleted, so the newer one and the spacer remain.
        QCOMPARE(cardTitles(page), (QStringList{"乙", "|"}));
        // The page's own row list must shrink together with the layout.
        QCOMPARE(page.datalist.size(), 1);
        page.findChild<StyleItem *>(QStringLiteral("StyleItem_%1").arg(b))->TransparentToolButton_3->click();
        // Deleting the last card takes the spacer away as well, and the empty notice replaces the
        // list.
        QCOMPARE(page.verticalLayout_list->count(), 0);
        QVERIFY(!page.widget_empty->isHidden());
        QVERIFY(DbDatabse().get_expstyle().isEmpty());
    }

    void screenshots()
    {
        // Fixed times keep the dates on the cards the same from run to run. The two presets cover
        // a hex colour with an empty background and the rgb and rgba forms.
        DbDatabse().add_expstyle("默认白字", style("#ffffff", "", 32, 50), 0, 1700000000);
        DbDatabse().add_expstyle("黄字黑底", style("rgb(255,222,0)", "rgba(0, 0, 0, 200)", 40, 60), 0, 1700000100);
        ExpStyleView page;
        page.resize(1000, 400);
        page._on_init_loadview();
        testsupport::saveThemedScreenshots(page, QStringLiteral("settings-expstyle"));
    }
};

QTEST_MAIN(TestExpStyleView)
#include "tst_expstyleview.moc"
