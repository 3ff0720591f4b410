/*
 * Covers the glossary list of the settings page: its forms, the order of cards, and adding,
 * pinning, editing and deleting. Each change is checked in up to three places that have to agree:
 * the cards in the layout, the rows in the database and the choices in appglobal.shuyukulist. The
 * database file is shared by the whole run, so init() empties the table and the choices before
 * each test. Dialogs and confirmations are answered by fakes, except for one test that goes
 * through the real modal run.
 */
#include "config/appglobal.h"
#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/toolbutton.h"
#include "support/formcheck.h"
#include "support/mainwindowstandin.h"
#include "support/modalrun.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/dialogrunner.h"
#include "utils/records/inputjson.h"
#include "utils/timeutil.h"
#include "views/settings/view/shuyukuitem.h"
#include "views/settings/view/shuyukuview.h"
#include "widgets/inputbox.h"

#include "kit/infobar.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the add dialog with a title and a text, or cancels it.
class AddDialog final : public DialogRunner {
public:
    // Left empty, it stands for the user cancelling the dialog.
    std::optional<std::pair<QString, QString>> typed;
    QVariantMap config;
    // Replaces the modal run: it fills in the box and accepts or rejects it directly, without an
    // event loop. A dialog that is not an InputBox is rejected.
    int exec(QDialog &dialog) override
    {
        auto *box = qobject_cast<InputBox *>(&dialog);
        // The options are read while the dialog is being run and kept, so the test can look at
        // them after it has closed.
        config = inputbox::UPJSONDATA();
        if (!box || !typed) {
            dialog.reject();
            return dialog.result();
        }
        // The box is never laid out by a real run here, so it is given a size for the screenshots:
        // its parent's, or a fixed one without a parent.
        box->resize(box->parentWidget() ? box->parentWidget()->size() : QSize(900, 600));
        testsupport::saveThemedScreenshots(*box, QStringLiteral("settings-shuyuku-add"));
        box->_LineEdit->setText(typed->first);
        box->PlainTextEdit->setPlainText(typed->second);
        box->accept();
        return dialog.result();
    }
};

QStringList choiceTitles()
{
    QStringList titles;
    for (const QVariant &choice : std::as_const(appglobal.shuyukulist))
        titles << choice.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

// The cards of the list from top to bottom, by title; "|" for the stretch.
QStringList listOrder(const ShuyukuView &page)
{
    // Walks the layout rather than the child widgets, since the layout holds the order seen on
    // screen. The stretch has no widget, so the cast gives null and it becomes "|".
    QStringList order;
    for (int i = 0; i < page.verticalLayout_list->count(); ++i) {
        const auto *card = qobject_cast<ShuyukuItem *>(page.verticalLayout_list->itemAt(i)->widget());
        order << (card ? card->title : QStringLiteral("|"));
    }
    return order;
}

// The text of the last notice in the window, or an empty text when there is none.
QString toastText(QWidget &window)
{
    const QList<kit::InfoBar *> bars = window.findChildren<kit::InfoBar *>();
    return bars.isEmpty() ? QString() : bars.last()->content();
}

// Cards are named after their row id, for example "ShuyukuView_7" for id 7. Gives null when the
// row has no card.
ShuyukuItem *card(ShuyukuView &page, qint64 id)
{
    return page.findChild<ShuyukuItem *>(QStringLiteral("ShuyukuView_%1").arg(id));
}

}  // namespace

class TestShuyukuView : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The content is made from the title, so "a" is stored with "a=x". Returns the new row's id.
    qint64 add(const QString &title, qint64 totop, qint64 time)
    {
        return DbDatabse().add_glossary(title, title + QStringLiteral("=x"), totop, time);
    }

private slots:
    void initTestCase() { QVERIFY(VeskAIDBDatabase::construct(m_dir.filePath(QStringLiteral("veskai.db")))); }
    // Leftover rows would change the order and the counts that the tests spell out in full.
    void init()
    {
        for (const QVariantMap &row : DbDatabse().get_glossary())
            DbDatabse().delete_glossary(row.value(QStringLiteral("id")).toLongLong());
        appglobal.shuyukulist.clear();
    }

    void cardFormHasItsPartsAndTexts()
    {
        ShuyukuItem item;
        using formcheck::Expected;
        const QList<Expected> table{
            {"verticalLayout", "QVBoxLayout"},
            {"frame", "QFrame"},
            {"horizontalLayout_3", "QHBoxLayout"},
            {"StrongBodyLabel", "kit::StrongBodyLabel", "标题"},
            {"VerticalSeparator_2", "kit::VerticalSeparator"},
            {"CaptionLabel", "kit::CaptionLabel", "time"},
            {"LineEdit_2", "kit::LineEdit", ""},
            {"PushButton_3", "kit::PushButton", "编辑"},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "保存"},
            {"VerticalSeparator", "kit::VerticalSeparator"},
            {"TransparentToolButton_4", "kit::TransparentToolButton", ""},
            {"TransparentToolButton_5", "kit::TransparentToolButton", ""},
            {"TransparentToolButton_3", "kit::TransparentToolButton", ""},
            {"PlainTextEdit", "kit::PlainTextEdit"},
        };
        // Comparing with an empty list makes a failure print which parts differ.
        QCOMPARE(formcheck::mismatches(item, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(item), QStringList());
        QCOMPARE(item.objectName(), QStringLiteral("Form"));
        QCOMPARE(item.LineEdit_2->placeholderText(), QStringLiteral("请输入术语库名称"));
        QCOMPARE(item.VerticalSeparator_2->maximumSize(), QSize(2, 16));
        QCOMPARE(item.VerticalSeparator->maximumSize(), QSize(2, 22));
        QCOMPARE(item.CaptionLabel->lightColor(), QColor(102, 102, 102));
        QCOMPARE(item.CaptionLabel->darkColor(), QColor(170, 170, 170));
        // The card starts in view mode with its sample text gone.
        QVERIFY(item.LineEdit_2->isHidden() && item.PrimaryPushButton->isHidden() && item.TransparentToolButton_4->isHidden());
        // Outside edit mode the text can be seen but not changed; savedEditIsStoredAndPublished()
        // shows it being enabled.
        QVERIFY(!item.PlainTextEdit->isEnabled());
        QCOMPARE(item.PlainTextEdit->toPlainText(), QString());
    }

    void scrollListFormNamesABareHostOnly()
    {
        QWidget bare;
        Ui_ScrollListForm form;
        form.setupUi(&bare);
        QCOMPARE(bare.objectName(), QStringLiteral("Scroll"));
        // The single item is the stretch. Cards are placed above it, which is why the lists in the
        // other tests end in "|".
        QCOMPARE(form.verticalLayout_list->count(), 1);
        QVERIFY(form.verticalLayout_list->itemAt(0)->spacerItem());
        QCOMPARE(form.scroll_CaptionLabel->text(), QStringLiteral("还没有任何内容"));
        QCOMPARE(form.scroll_CaptionLabel->alignment(), Qt::AlignCenter);
        QVERIFY(form.SmoothScrollArea->widgetResizable());
        QCOMPARE(form.SmoothScrollArea->widget(), form.scrollAreaWidgetContents);
        QCOMPARE(form.verticalLayout_list->spacing(), 9);

        QWidget named;
        // Set before setupUi(), so that the form finds a name already there and leaves it alone.
        named.setObjectName(QStringLiteral("ShuyukuView"));
        Ui_ScrollListForm().setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("ShuyukuView"));
    }

    // The two orders differ on purpose. The choices follow the order of adding: b has the earliest
    // time and is pinned, yet stays second after a. The cards put pinned b first, then d with time
    // 2000, then c and a, which share time 1000.
    void publishesChoicesOldestFirstAndListsPinnedThenNewest()
    {
        const qint64 a = add(QStringLiteral("a"), 0, 1000);
        const qint64 b = add(QStringLiteral("b"), 1, 500);
        const qint64 c = add(QStringLiteral("c"), 0, 1000);
        add(QStringLiteral("d"), 0, 2000);
        ShuyukuView page;
        QCOMPARE(choiceTitles(), (QStringList{"无", "a", "b", "c", "d"}));
        QCOMPARE(appglobal.shuyukulist.first().toMap().value(QStringLiteral("content")), QVariant(QString()));
        // No card until the deferred load.
        QVERIFY(page.findChildren<ShuyukuItem *>().isEmpty());
        QCOMPARE(page.scroll_CaptionLabel->text(), QStringLiteral("正在加载··"));
        QVERIFY(page.SmoothScrollArea->isHidden());
        page._on_init_loadview();
        // The second call must add no cards, so a load asked for twice does not double the list.
        page._on_init_loadview();
        // Pinned first; equal times keep the higher id first.
        QCOMPARE(listOrder(page), (QStringList{"b", "d", "c", "a", "|"}));
        QVERIFY(page.widget_empty->isHidden());
        // Guards the tie rule above: c comes before a because its id is higher, which holds only
        // while ids grow with each insert.
        QVERIFY(c > a && b > a);
        QCOMPARE(card(page, b)->CaptionLabel->text(), utool::format_local_datetime(500));
        // A pinned card offers to undo the pin. Icons are compared by their path.
        QCOMPARE(card(page, b)->TransparentToolButton_5->kitIcon().fluent()->path(),
                 kit::FluentIcon::REMOVE.path());
    }

    void publishesTheHundredNewest()
    {
        // All 120 rows share one time, so the id alone decides which are newest. The 100 newest
        // are g20 to g119 and are listed oldest first after the "none" entry, which makes 101.
        for (int i = 0; i < 120; ++i)
            add(QStringLiteral("g%1").arg(i), 0, 100);
        ShuyukuView page;
        QCOMPARE(appglobal.shuyukulist.size(), 101);
        QCOMPARE(choiceTitles().at(1), QStringLiteral("g20"));
        QCOMPARE(choiceTitles().last(), QStringLiteral("g119"));
    }

    void emptyTableOffersOnlyNone()
    {
        ShuyukuView page;
        QCOMPARE(choiceTitles(), QStringList{"无"});
        // The empty notice comes with the load; before that the label shows the loading text.
        page._on_init_loadview();
        QCOMPARE(page.scroll_CaptionLabel->text(), QStringLiteral("还没有任何内容"));
        QVERIFY(!page.widget_empty->isHidden());
        QVERIFY(page.findChildren<ShuyukuItem *>().isEmpty());
        QVERIFY(page.rightBotton()->show);
        QCOMPARE(page.rightBotton()->text, QStringLiteral("添加术语"));
    }

    void addedGlossaryGoesBelowThePinnedAndIsPublished()
    {
        testsupport::MainWindowStandIn window;
        // The list starts as p2, p1, u. A new unpinned card belongs right after the pinned ones,
        // so it lands at index 2, above the older u.
        add(QStringLiteral("p1"), 1, 10);
        add(QStringLiteral("p2"), 1, 20);
        add(QStringLiteral("u"), 0, 30);
        ShuyukuView page;
        page._on_init_loadview();

        AddDialog dialog;
        dialog.typed = {QStringLiteral("   "), QStringLiteral("\n 神经网络=Neural Network \n")};
        const ScopedDialogRunner scope(dialog);
        page.on_header_button_clicked();
        namespace c = records::inputjson::keys;
        QCOMPARE(dialog.config.value(c::title).toString(), QStringLiteral("新增术语库"));
        QCOMPARE(dialog.config.value(c::inputPlaceholderText).toString(), QStringLiteral("术语库标题，用于自己辨识。"));
        QVERIFY(dialog.config.value(c::placeholderText).toString().startsWith(QStringLiteral("请输入术语库内容，如：\n")));

        // A title of blanks is kept as typed; the content is stored trimmed.
        QCOMPARE(listOrder(page), (QStringList{"p2", "p1", "   ", "u", "|"}));
        // The first row from get_glossary() is the newest even though two pinned rows exist, so
        // this query does not put pinned rows first as the list does.
        const QVariantMap newest = DbDatabse().get_glossary().first();
        QCOMPARE(newest.value(QStringLiteral("content")).toString(), QStringLiteral("神经网络=Neural Network"));
        QCOMPARE(choiceTitles().last(), QStringLiteral("   "));

        // The second run is cancelled, so the count stays at the three rows from the start plus
        // the one just added.
        dialog.typed.reset();
        page.on_header_button_clicked();
        QCOMPARE(DbDatabse().get_glossary().size(), 4);
    }

    // The add dialog through its real modal run: typed in, confirmed with its button, stored.
    void addDialogRealRunStoresTheGlossary()
    {
        testsupport::MainWindowStandIn window;
        window.show();  // the dialog shows over the main window
        ShuyukuView page;
        page._on_init_loadview();
        // Has to be set up before the click below, because that call does not return until the box
        // is closed.
        testsupport::WhenModal<InputBox> typeAndConfirm([](InputBox &box) {
            box._LineEdit->setText(QStringLiteral("术语"));
            box.PlainTextEdit->setPlainText(QStringLiteral("算力=Computing Power"));
            QTest::mouseClick(box.yesButton, Qt::LeftButton);
        });
        page.on_header_button_clicked();
        QVERIFY(typeAndConfirm.worked);
        // Together with the check above, this shows that the box was closed by its own button and
        // not by the helper.
        QVERIFY(!typeAndConfirm.forced);
        QCOMPARE(listOrder(page), (QStringList{"术语", "|"}));
        QCOMPARE(DbDatabse().get_glossary().first().value(QStringLiteral("content")).toString(),
                 QStringLiteral("算力=Computing Power"));
    }

    void addingToAnEmptyLibraryShowsTheList()
    {
        ShuyukuView page;
        page._on_init_loadview();
        // The map has no title at all, so the default title is used. A title of blanks counts as
        // given, as the test before last shows.
        page.add_db_item({{QStringLiteral("text"), QStringLiteral("a=b")}});
        QCOMPARE(listOrder(page), (QStringList{"无标题", "|"}));
        QVERIFY(page.widget_empty->isHidden());
        QVERIFY(!page.SmoothScrollArea->isHidden());
    }

    // Pinning puts a card at the very top whatever its time: d is the oldest and still goes above
    // a. Unpinning puts a card right below the last pinned one.
    void pinningMovesTheCardWithoutRepublishing()
    {
        const qint64 a = add(QStringLiteral("a"), 1, 30);
        add(QStringLiteral("b"), 1, 20);
        add(QStringLiteral("c"), 1, 10);
        const qint64 d = add(QStringLiteral("d"), 0, 5);
        ShuyukuView page;
        page._on_init_loadview();
        const QVariantList published = appglobal.shuyukulist;

        card(page, d)->TransparentToolButton_5->click();
        QCOMPARE(listOrder(page), (QStringList{"d", "a", "b", "c", "|"}));
        QCOMPARE(DbDatabse().get_glossary(d)->value(QStringLiteral("totop")).toLongLong(), 1);

        card(page, a)->TransparentToolButton_5->click();  // unpin: below the pinned ones
        QCOMPARE(listOrder(page), (QStringList{"d", "b", "c", "a", "|"}));
        QCOMPARE(DbDatabse().get_glossary(a)->value(QStringLiteral("totop")).toLongLong(), 0);
        QVERIFY(!card(page, a)->is_top);
        // The choices are not ordered by pin, so moving a card must leave them exactly as they
        // were.
        QCOMPARE(appglobal.shuyukulist, published);
    }

    void deletingTheLastCardEmptiesTheList()
    {
        testsupport::MainWindowStandIn window;
        const qint64 a = add(QStringLiteral("a"), 0, 10);
        const qint64 b = add(QStringLiteral("b"), 0, 20);
        ShuyukuView page;
        page._on_init_loadview();
        // Answers 0, which declines, so both rows must survive. The inner scope ends before the
        // accepting sink is installed.
        seamfakes::AnsweringMessageSink no(0);
        {
            const ScopedMessageSink scope(no);
            card(page, a)->TransparentToolButton_3->click();
        }
        QCOMPARE(no.title, QStringLiteral("确认删除"));
        QCOMPARE(no.content, QStringLiteral("a"));
        QVERIFY(no.danger);
        QCOMPARE(DbDatabse().get_glossary().size(), 2);

        seamfakes::AnsweringMessageSink yes(1);
        const ScopedMessageSink scope(yes);
        card(page, a)->TransparentToolButton_3->click();
        QCOMPARE(listOrder(page), (QStringList{"b", "|"}));
        QCOMPARE(choiceTitles(), (QStringList{"无", "b"}));
        card(page, b)->TransparentToolButton_3->click();
        // With the last card the stretch goes as well, so the layout is at 0 and not 1. Code that
        // adds a card afterwards must not count on the stretch being there.
        QCOMPARE(page.verticalLayout_list->count(), 0);
        QVERIFY(!page.widget_empty->isHidden());
        QVERIFY(page.SmoothScrollArea->isHidden());
        QCOMPARE(choiceTitles(), QStringList{"无"});

        // Also run on an empty layout, where there is neither a card nor a stretch to take away.
        page.on_deleteItem(999, QString());  // an unknown card: the row alone
        QCOMPARE(page.verticalLayout_list->count(), 0);
    }

    void savedEditIsStoredAndPublished()
    {
        testsupport::MainWindowStandIn window;
        const qint64 id = add(QStringLiteral("旧"), 0, 10);
        ShuyukuView page;
        page._on_init_loadview();
        // This pointer is used through the whole test, so saving must update the card in place and
        // not build a new one.
        ShuyukuItem *item = card(page, id);
        QTest::mouseDClick(item, Qt::LeftButton);
        QVERIFY(!item->LineEdit_2->isHidden());
        QVERIFY(item->PlainTextEdit->isEnabled());
        item->LineEdit_2->setText(QStringLiteral("新"));
        item->PlainTextEdit->setPlainText(QStringLiteral("a=b"));
        item->PrimaryPushButton->click();
        QCOMPARE(toastText(window), QStringLiteral("内容已保存"));
        QVERIFY(item->LineEdit_2->isHidden());
        QCOMPARE(item->StrongBodyLabel->text(), QStringLiteral("新"));
        const QVariantMap stored = *DbDatabse().get_glossary(id);
        QCOMPARE(stored.value(QStringLiteral("title")).toString(), QStringLiteral("新"));
        // Saving stamps the row with a new time, well past the 10 it was added with.
        QVERIFY(stored.value(QStringLiteral("add_time")).toLongLong() > 10);
        QCOMPARE(choiceTitles(), (QStringList{"无", "新"}));

        // Cancel brings back the last saved texts.
        item->PushButton_3->click();
        item->LineEdit_2->setText(QStringLiteral("丢弃"));
        // The texts return to those of the save above, not to the ones the card was first loaded
        // with.
        item->TransparentToolButton_4->click();
        QCOMPARE(item->LineEdit_2->text(), QStringLiteral("新"));
        QCOMPARE(item->PlainTextEdit->toPlainText(), QStringLiteral("a=b"));
    }

    void failedSaveIsReportedAndKeepsTheEdit()
    {
        testsupport::MainWindowStandIn window;
        const qint64 id = add(QStringLiteral("旧"), 0, 10);
        ShuyukuView page;
        page._on_init_loadview();
        ShuyukuItem *item = card(page, id);
        // Deletes the row behind the card's back. An update that matches no row is not an SQL
        // error, so the card has to judge by the number of rows changed.
        DbDatabse().delete_glossary(id);  // the update now changes no row
        item->on_shuangjiedit();
        item->LineEdit_2->setText(QStringLiteral("新"));
        item->on_save();
        const QList<kit::InfoBar *> bars = window.findChildren<kit::InfoBar *>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first()->severity(), kit::InfoBarIcon::ERROR);
        QCOMPARE(bars.first()->content(), QStringLiteral("保存失败，请重启软件或联系客服。错误码：sql-0001"));
        // The card stays in edit mode with the typed text, so nothing is lost, while its title
        // keeps the value last stored.
        QVERIFY(!item->LineEdit_2->isHidden());
        QCOMPARE(item->title, QStringLiteral("旧"));
    }

    void screenshots()
    {
        add(QStringLiteral("影视术语"), 1, 1700000000);
        add(QStringLiteral("游戏术语"), 0, 1700000100);
        ShuyukuView page;
        page.resize(900, 500);
        page._on_init_loadview();
        // Puts one of the two cards in edit mode, so the picture shows both states.
        page.findChildren<ShuyukuItem *>().last()->on_shuangjiedit();
        testsupport::saveThemedScreenshots(page, QStringLiteral("settings-shuyuku"));
    }
};

QTEST_MAIN(TestShuyukuView)
#include "tst_shuyukuview.moc"
