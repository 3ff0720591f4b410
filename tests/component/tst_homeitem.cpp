/*
 * Tests HomeItemWidget, the card that starts one workflow. add_data binds a JSON record to the
 * card; a press or show_upload_dialog then passes the preview check and the engine check, opens a
 * text or a file dialog, and upfile_done hands over a draft with the record under flowdata. Mostly
 * AnsweringFlowDialogs takes the place of the dialogs: it lists the names of those opened and
 * gives prepared results. Two tests run the real dialogs instead. init and cleanup set up and
 * reset the appglobal fields that the card works with, so each test starts from the same state.
 */
#include "component/section/homeitem.h"
#include "support/formpart.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "config/gui/myfluenticon.h"
#include "support/flowdialogs.h"
#include "support/formcheck.h"
#include "support/mediafixtures.h"
#include "support/modalrun.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "widgets/inputbox.h"
#include "widgets/updatawidget.h"
#include "widgets/upfilebox.h"
#include "widgets/upfileboxcard.h"

#include "kit/fluenticon.h"
#include "kit/plaintextedit.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QDir>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Lets addColumn and QFETCH carry a record.
Q_DECLARE_METATYPE(ojson::Value)

namespace {

using ojson::Value;

// A complete file workflow record with the given members laid over it. A null value removes the
// key: card({{"flow_out", Value()}}) has no flow_out at all, while {"flow_in", ""} keeps the key
// with an empty text. A record with a null member can therefore not be made this way.
Value card(std::initializer_list<ojson::Member> over = {})
{
    Value record = Value::object({{"flow_name", "media_to_srt"},
                                  {"flow_icon", "zhuanxie"},
                                  {"flow_title", "媒体转字幕"},
                                  {"flow_desc", "上传音视频，一键生成字幕。"},
                                  {"flow_in", "media"},
                                  {"flow_out", "srt"},
                                  {"flow_color", "#10B981"},
                                  {"flow_filetype", "audio"},
                                  {"flow_formats", Value::array({"mp3", "wav"})}});
    for (const auto &[key, value] : over) {
        if (value.isNull())
            record.remove(key);
        else
            record.insert(key, value);
    }
    return record;
}

// The record of a workflow that starts from typed text. flow_inputjson holds the dialog's texts,
// and the file type is removed, which typedTextDraft needs to see where the draft folder goes
// without one.
Value textCard()
{
    return card({{"flow_name", "text_to_dub"},
                 {"flow_filetype", Value()},
                 {"flow_inputjson",
                  Value::object({{"title", "输入文本"}, {"placeholderText", "请输入需要配音的文稿"}, {"content", ""}})}});
}

using testsupport::formPart;

// Keys in the order they are stored, so a comparison with a list checks the order of the members
// as well as their presence.
QStringList keysOf(const Value &record)
{
    QStringList keys;
    for (const auto &[key, value] : record.members())
        keys << key;
    return keys;
}

// Direct subfolders only, by name. An empty list is also what a folder that does not exist would
// give.
QStringList subfolders(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

}  // namespace

class TestHomeItem : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first card is built.
    void initTestCase() { registerResources(); }
    void init();
    void cleanup();
    void formHasItsPartsAndTexts();
    void binding_data();
    void binding();
    void tileFromTheRecord();
    void previewCardOnlyToasts();
    void engineGate_data();
    void engineGate();
    void typedTextDraft();
    void cancelledDialogsHandNothingOver();
    void fileDraft();
    void textDialogRealRun();
    void newProjectDialogRealRun();
    void everyPressStartsTheFlow_data();
    void everyPressStartsTheFlow();

private:
    // Owned here; appglobal.app_self only points to it between init and cleanup.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_drafts;
    // What the connected upfile_done signals delivered during the current test, in order.
    QList<Value> m_handed;
};

void TestHomeItem::init()
{
    // The window of the test before is destroyed by this assignment, so toasts left in it cannot
    // be found by the next test.
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(900, 600);
    appglobal.app_self = m_window.get();
    // A new folder for each test; replacing the pointer deletes the one before with all its
    // drafts.
    m_drafts = std::make_unique<QTemporaryDir>(testsupport::testHome() + QStringLiteral("/draftsXXXXXX"));
    appglobal.draftdir = m_drafts->path();
    // True means here that the engine is installed, as engineGate shows by setting it from its
    // "installed" column. Tests that do not care about the engine thus get straight to their
    // dialog.
    appglobal.serviceisdown = true;
    m_handed.clear();
}

void TestHomeItem::cleanup()
{
    // The window itself lives on until the next init or the end of the test object; the global
    // pointer is given up first so that it cannot outlast it.
    appglobal.app_self = nullptr;
    appglobal.serviceisdown = false;
    appglobal.draftdir.clear();
}

void TestHomeItem::formHasItsPartsAndTexts()
{
    const HomeItemWidget item;
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "HomeItemWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"ToolButton", "kit::ToolButton"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"StrongBodyLabel", "kit::StrongBodyLabel"},
        {"CaptionLabel", "kit::CaptionLabel"},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"PillPushButton", "kit::PillPushButton"},
        {"TransparentToolButton", "kit::TransparentToolButton"},
        {"PillPushButton_2", "kit::PillPushButton"},
    };
    // An empty list means no difference from the table above.
    QCOMPARE(formcheck::mismatches(item, table), QStringList());
    QCOMPARE(formcheck::autoConnectedHooks(item), QStringList());
    // The form's starting size; its 131 px lie just above the minimum height of 130.
    QCOMPARE(item.size(), QSize(627, 131));
    QCOMPARE(item.minimumHeight(), 130);
    QCOMPARE(item.maximumHeight(), 200);
    QCOMPARE(item.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(item.cursor().shape(), Qt::PointingHandCursor);
    auto *layout = formPart<QVBoxLayout>(item, "verticalLayout");
    QCOMPARE(layout->spacing(), 9);
    QCOMPARE(layout->contentsMargins(), QMargins(15, 18, 15, 15));
    QCOMPARE(formPart<QVBoxLayout>(item, "verticalLayout_2")->spacing(), 5);
    QCOMPARE(formPart<QHBoxLayout>(item, "horizontalLayout_4")->spacing(), 0);

    auto *tile = formPart<kit::ToolButton>(item, "ToolButton");
    // Equal smallest and largest sizes fix the tile at 40 by 40, with a 20 px icon inside.
    QCOMPARE(tile->minimumSize(), QSize(40, 40));
    QCOMPARE(tile->maximumSize(), QSize(40, 40));
    QCOMPARE(tile->iconSize(), QSize(20, 20));
    auto *desc = formPart<kit::CaptionLabel>(item, "CaptionLabel");
    QVERIFY(desc->wordWrap());
    QCOMPARE(desc->maximumHeight(), 30);
    QCOMPARE(desc->lightColor(), QColor(0x66, 0x66, 0x66));
    QCOMPARE(desc->darkColor(), QColor(0xaa, 0xaa, 0xaa));
    QCOMPARE(formPart<QWidget>(item, "HorizontalSeparator")->maximumHeight(), 1);

    auto *arrow = formPart<kit::ToolButton>(item, "TransparentToolButton");
    // The arrow and both pills are disabled because they only show something. A press on them must
    // start the flow all the same, which everyPressStartsTheFlow checks.
    QVERIFY(!arrow->isEnabled());
    QCOMPARE(arrow->maximumSize(), QSize(20, 24));
    QCOMPARE(arrow->iconSize(), QSize(13, 13));
    QCOMPARE(arrow->kitIcon().fluent()->path(), kit::FluentIcon::RIGHT_ARROW.path());
    QCOMPARE(arrow->kitIcon().fluent()->fillFor(false, {}), QColor(0x99, 0x99, 0x99));
    for (const auto &[name, tip] : {std::pair{"PillPushButton", "输入类型"}, std::pair{"PillPushButton_2", "输出结果类型"}}) {
        auto *pill = formPart<QPushButton>(item, name);
        // Holds for both pills; the loop differs only in the part's name and its tooltip.
        QVERIFY(!pill->isEnabled());
        QCOMPARE(pill->toolTip(), QString::fromUtf8(tip));
        QCOMPARE(pill->maximumHeight(), 24);
        QCOMPARE(pill->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    // Before add_data the card holds an empty object, not null, and counts as a file card, not a
    // text card.
    QCOMPARE(item.item, Value::object());
    QVERIFY(!item.showinput);
}

void TestHomeItem::binding_data()
{
    QTest::addColumn<Value>("record");
    QTest::addColumn<QString>("input");   // the input pill's text; empty: hidden
    QTest::addColumn<QString>("output");  // the result pill's text; empty: pill and arrow hidden
    QTest::newRow("both kinds") << card() << "media" << "srt";
    QTest::newRow("no result kind") << card({{"flow_out", Value()}}) << "media" << "";
    // An empty text hides the pill just as a missing key does in the row above.
    QTest::newRow("no input kind") << card({{"flow_in", ""}}) << "" << "srt";
    // The preview notice takes the place of the input kind, and the result side goes away although
    // the record still has flow_out.
    QTest::newRow("preview only") << card({{"flow_yulan", true}}) << "即将上线" << "";
    // Without an input kind the pill stays hidden, so the notice does not appear on the card
    // either.
    QTest::newRow("preview without input kind") << card({{"flow_yulan", true}, {"flow_in", Value()}}) << "" << "";
}

void TestHomeItem::binding()
{
    QFETCH(Value, record);
    QFETCH(QString, input);
    QFETCH(QString, output);
    HomeItemWidget item;
    item.add_data(record);
    // The workflow's name becomes the widget's object name.
    QCOMPARE(item.objectName(), record.value("flow_name").toString());
    QCOMPARE(formPart<QLabel>(item, "StrongBodyLabel")->text(), QStringLiteral("媒体转字幕"));
    QCOMPARE(formPart<QLabel>(item, "CaptionLabel")->text(), QStringLiteral("上传音视频，一键生成字幕。"));
    auto *inPill = formPart<QPushButton>(item, "PillPushButton");
    auto *outPill = formPart<QPushButton>(item, "PillPushButton_2");
    // The card is not shown in this test, so isVisible would be false for every part; isHidden
    // tells what add_data decided.
    QCOMPARE(inPill->isHidden(), input.isEmpty());
    if (!input.isEmpty())
        QCOMPARE(inPill->text(), input);
    QCOMPARE(outPill->isHidden(), output.isEmpty());
    // The arrow goes with the result pill alone: with no input kind but a result kind it stays.
    QCOMPARE(formPart<QWidget>(item, "TransparentToolButton")->isHidden(), output.isEmpty());
    if (!output.isEmpty())
        QCOMPARE(outPill->text(), output);
    // The card keeps the record whole, including keys it does not display.
    QCOMPARE(item.item, record);
}

void TestHomeItem::tileFromTheRecord()
{
    HomeItemWidget item;
    item.add_data(card({{"flow_color", "#ffba73"}, {"flow_icon", "VIDEOTOCLIP"}}));
    auto *tile = formPart<kit::ToolButton>(item, "ToolButton");
    // ff, ba and 73 are 255, 186 and 115: the tile's background is the record's colour at a tenth
    // of its strength. Only the end of the style sheet is compared.
    QVERIFY(tile->styleSheet().endsWith(QStringLiteral("rgba(255, 186, 115, 0.1); }")));
    QCOMPARE(tile->kitIcon().fluent()->path(), MyFluentIcon::VIDEOTOCLIP.path());
    // The icon on the tile has the same colour at full strength.
    QCOMPARE(tile->kitIcon().fluent()->fillFor(false, {}), QColor("#ffba73"));
}

void TestHomeItem::previewCardOnlyToasts()
{
    // Marks the engine as missing on purpose. If the engine check came before the preview check,
    // the download dialog would show up in the opened list.
    appglobal.serviceisdown = false;
    AnsweringFlowDialogs answers;
    const ScopedDialogRunner scope(answers);
    HomeItemWidget item;
    item.add_data(card({{"flow_yulan", true}}));
    connect(&item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
    item.show_upload_dialog();
    QCOMPARE(answers.opened, QStringList());
    QCOMPARE(m_handed.size(), 0);
    // The toast is looked for under the main window, not under the card. The window is new for
    // this test, so exactly one bar must be there.
    const QList<kit::InfoBar *> bars = m_window->findChildren<kit::InfoBar *>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->content(), QStringLiteral("该工作流即将上线！"));
    QCOMPARE(bars.first()->severity(), kit::InfoBarIcon::SUCCESS);
}

void TestHomeItem::engineGate_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("installs");
    // The dialogs one press opens, in order.
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("installed") << "media_to_srt" << true << false << QStringList{"UpfileBox"};
    // Translation is the workflow that goes on to its file dialog with no engine installed.
    QTest::newRow("translation without engine") << "srt_to_trans" << false << false << QStringList{"UpfileBox"};
    // Closing the download without a result ends the press there: no file dialog follows.
    QTest::newRow("download closed early") << "media_to_srt" << false << false << QStringList{"modeldownWidget"};
    // After a completed download the same press carries on to the file dialog; the user need not
    // press again.
    QTest::newRow("download completed") << "media_to_srt" << false << true
                                        << QStringList{"modeldownWidget", "UpfileBox"};
}

void TestHomeItem::engineGate()
{
    QFETCH(QString, tool);
    QFETCH(bool, installed);
    QFETCH(bool, installs);
    QFETCH(QStringList, opened);
    appglobal.serviceisdown = installed;
    AnsweringFlowDialogs answers;
    // Decides whether the download dialog ends with the engine installed or is just closed.
    answers.installs = installs;
    const ScopedDialogRunner scope(answers);
    HomeItemWidget item;
    item.add_data(card({{"flow_name", tool}}));
    item.show_upload_dialog();
    QCOMPARE(answers.opened, opened);
    // The test is made anew at every press.
    answers.opened.clear();
    item.show_upload_dialog();
    // Uses the flag as the first press left it. After a completed download it is true, so the
    // second press opens UpfileBox at once; after a download closed early it is still false and
    // modeldownWidget comes first again.
    const bool ready = appglobal.serviceisdown || tool == QLatin1String("srt_to_trans");
    QCOMPARE(answers.opened.first(), ready ? QStringLiteral("UpfileBox") : QStringLiteral("modeldownWidget"));
}

void TestHomeItem::typedTextDraft()
{
    // Fixes the time at 09:07:30 so that the draft's date can be compared exactly; adddate below
    // keeps the minutes and drops the seconds.
    seamfakes::FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)).toSecsSinceEpoch());
    const ScopedClock at(clock);
    AnsweringFlowDialogs answers;
    // Blank space and line breaks at both ends must go, while the break between the two lines must
    // stay.
    answers.typed = QStringLiteral("  \n第一行文稿\n第二行  \n");
    const ScopedDialogRunner scope(answers);
    HomeItemWidget item;
    const Value record = textCard();
    item.add_data(record);
    // The text card is recognised when the record is bound, before any press.
    QVERIFY(item.showinput);
    connect(&item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
    item.show_upload_dialog();

    QCOMPARE(answers.opened, QStringList{"InputBox"});
    // The dialog's texts come from the record's flow_inputjson.
    QCOMPARE(answers.textConfig.value("title"), QVariant("输入文本"));
    QCOMPARE(answers.textConfig.value("placeholderText"), QVariant("请输入需要配音的文稿"));
    QCOMPARE(m_handed.size(), 1);
    const Value &info = m_handed.first();
    // A typed text has no file, yet its draft carries the file keys too, and flowdata comes last.
    QCOMPARE(keysOf(info), (QStringList{"adddate", "base_name", "draftdir", "duration", "ext", "file_name", "file_path",
                                        "filesize", "md5", "strtime", "title", "inputtext", "flowdata"}));
    QCOMPARE(info.value("adddate").toString(), QStringLiteral("2024-03-05 09:07"));
    QCOMPARE(info.value("inputtext").toString(), QStringLiteral("第一行文稿\n第二行"));
    // The duration is the number 0, unlike the other file keys, which are empty strings.
    QCOMPARE(info.value("duration"), Value(0));
    for (const char *empty : {"base_name", "ext", "file_name", "file_path", "filesize", "strtime", "title"})
        QCOMPARE(info.value(QLatin1String(empty)), Value(""));
    // Only the form of the id is checked: 32 lowercase hexadecimal digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(info.value("md5").toString()).hasMatch());
    // No section file type on the card: the folder goes under "audio", named by the draft's id.
    const QString draftdir = info.value("draftdir").toString();
    QCOMPARE(QFileInfo(draftdir).absolutePath(), QDir(m_drafts->path()).filePath("audio"));
    // The folder must already exist when the draft is handed over.
    QVERIFY(QFileInfo(draftdir).isDir());
    QCOMPARE(QFileInfo(draftdir).fileName(), info.value("md5").toString());
    QCOMPARE(info.value("flowdata"), record);
}

void TestHomeItem::cancelledDialogsHandNothingOver()
{
    AnsweringFlowDialogs answers;  // both dialogs closed without a result
    const ScopedDialogRunner scope(answers);
    HomeItemWidget text;
    text.add_data(textCard());
    HomeItemWidget file;
    file.add_data(card());
    // The text card goes first, which gives the order of the two names expected below.
    for (HomeItemWidget *item : {&text, &file}) {
        connect(item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
        item->show_upload_dialog();
    }
    QCOMPARE(answers.opened, (QStringList{"InputBox", "UpfileBox"}));
    QCOMPARE(m_handed.size(), 0);
    QCOMPARE(subfolders(m_drafts->path()), QStringList());  // no folder for a cancelled text
}

void TestHomeItem::fileDraft()
{
    AnsweringFlowDialogs answers;
    // What the file dialog hands back in place of a real analysis.
    answers.analysed = Value::object({{"md5", "abc"}, {"title", "talk"}, {"base_name", "talk.mp4"}});
    const ScopedDialogRunner scope(answers);
    HomeItemWidget item;
    const Value record = card({{"flow_desc", Value()}});
    item.add_data(record);
    connect(&item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
    item.show_upload_dialog();

    QCOMPARE(answers.fileConfig.value("filetype"), QVariant("audio"));
    QCOMPARE(answers.fileConfig.value("title"), QVariant("媒体转字幕"));
    QVERIFY(!answers.fileConfig.value("desc").isValid());  // a missing card key goes as none
    QCOMPARE(answers.fileConfig.value("formats").toStringList(), (QStringList{"mp3", "wav"}));
    // The record has no such key; the card adds it to the dialog's settings itself.
    QCOMPARE(answers.fileConfig.value("splitaudio"), QVariant(true));
    QCOMPARE(m_handed.size(), 1);
    // The dialog's result passes through with its own keys in their order, and only flowdata is
    // added at the end. Unlike for typed text, no empty keys are filled in.
    QCOMPARE(keysOf(m_handed.first()), (QStringList{"md5", "title", "base_name", "flowdata"}));
    QCOMPARE(m_handed.first().value("flowdata"), record);
}

// The text dialog through its real modal run: typed in and confirmed with its button.
void TestHomeItem::textDialogRealRun()
{
    m_window->show();  // the dialog shows over the main window
    HomeItemWidget item;
    item.add_data(textCard());
    connect(&item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
    // Must be set up before show_upload_dialog, which does not return until the dialog is closed;
    // the steps inside run while it is open.
    testsupport::WhenModal<InputBox> type([](InputBox &box) {
        box.PlainTextEdit->setPlainText(QStringLiteral("一段文稿"));
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    });
    item.show_upload_dialog();
    QVERIFY(type.worked);
    QVERIFY(!type.forced);
    QCOMPARE(m_handed.size(), 1);
    QCOMPARE(m_handed.first().value("inputtext").toString(), QStringLiteral("一段文稿"));
    // textCard builds an equal record anew, so this compares contents, not identity.
    QCOMPARE(m_handed.first().value("flowdata"), textCard());
}

// The new-project dialog through its real modal run: a file taken, analysed, handed over.
void TestHomeItem::newProjectDialogRealRun()
{
    QTemporaryDir media(testsupport::testHome() + QStringLiteral("/mediaXXXXXX"));
    // The file's extension is among the formats of the record, mp3 and wav.
    const QString wav = media.filePath(QStringLiteral("talk.wav"));
    QVERIFY(mediafixtures::makeWav(wav, 1));
    m_window->show();
    HomeItemWidget item;
    const Value record = card();
    item.add_data(record);
    connect(&item, &HomeItemWidget::upfile_done, this, [this](const Value &info) { m_handed << info; });
    // Reports the file from the dialog's inner upload widget, as if it had been chosen there; no
    // button is clicked. The path is captured by value, so the helper has its own copy.
    testsupport::WhenModal<UpfileBox> take([wav](UpfileBox &box) { box.ui_widget->updateWidget->upfile_done({wav}); },
                                           60000);
    item.show_upload_dialog();
    QVERIFY(take.worked);
    QVERIFY(!take.forced);
    QCOMPARE(m_handed.size(), 1);
    // The real analysis must give back the path it was handed, unchanged.
    QCOMPARE(m_handed.first().value("file_path").toString(), wav);
    QCOMPARE(m_handed.first().value("flowdata"), record);
}

void TestHomeItem::everyPressStartsTheFlow_data()
{
    // Object name of the part to press; empty means the card itself.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::newRow("card, right") << "" << int(Qt::RightButton);
    QTest::newRow("card, middle") << "" << int(Qt::MiddleButton);
    // The press must reach the card even through a disabled child.
    QTest::newRow("disabled pill") << "PillPushButton" << int(Qt::LeftButton);
    QTest::newRow("arrow") << "TransparentToolButton" << int(Qt::LeftButton);
    QTest::newRow("title") << "StrongBodyLabel" << int(Qt::LeftButton);
    QTest::newRow("icon tile, right") << "ToolButton" << int(Qt::RightButton);
}

void TestHomeItem::everyPressStartsTheFlow()
{
    QFETCH(QString, target);
    QFETCH(int, button);
    AnsweringFlowDialogs answers;
    const ScopedDialogRunner scope(answers);
    // The window owns the card, first as its parent and then as its central widget, so nothing
    // here deletes it.
    auto *item = new HomeItemWidget(m_window.get());
    item->add_data(card());
    m_window->setCentralWidget(item);
    m_window->show();
    // The press goes to the native window and is aimed by widget positions, so the window must be
    // on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QWidget *pressed = target.isEmpty() ? item : item->findChild<QWidget *>(target);
    QVERIFY(pressed);
    // Through the window, as a real press arrives: the widget under the pointer gets it first.
    QTest::mousePress(m_window->windowHandle(), Qt::MouseButton(button), {},
                      pressed->mapTo(m_window.get(), pressed->rect().center()));
    // Exactly one name: a press that both the child and the card acted on would open the dialog
    // twice.
    QCOMPARE(answers.opened, QStringList{"UpfileBox"});
    testsupport::saveThemedScreenshots(*item, QStringLiteral("homeitem"));
}

QTEST_MAIN(TestHomeItem)
#include "tst_homeitem.moc"
