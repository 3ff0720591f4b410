// The transcription view's form as designed, and what the view makes of it.
#include "component/asrview/asrview.h"
#include "component/asrviewfixture.h"
#include "component/tables/tablesearchbar.h"
#include "support/formcheck.h"

#include "kit/cardwidget.h"
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QBoxLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;
using testsupport::formPart;

namespace {

// What a layout holds, in order: widgets and layouts by object name, spacers as "spacer".
QStringList itemsOf(const QLayout *layout)
{
    // Each layout item is a widget, a layout or a spacer, and the branches test for them in that
    // order. A row of a button, a frame, a stretch and another button gives four entries with
    // "spacer" third, so a moved or missing item shows up as a different list. An unnamed child
    // still takes its place, as an empty string.
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *it = layout->itemAt(i);
        if (it->widget())
            names << it->widget()->objectName();
        else if (it->layout())
            names << it->layout()->objectName();
        else if (it->spacerItem())
            names << QStringLiteral("spacer");
    }
    return names;
}

}  // namespace

// The slots up to rootKeepsItsName run setupUi() on a plain QWidget, so they see the forms as
// designed. viewAdjustsTheForm builds a whole view through makeView() and checks what it moved,
// hid and filled in. A value that differs between the two is an adjustment by the view and must be
// changed there, not in the form.
class TestAsrViewForm : public QObject {
    Q_OBJECT
private slots:
    void formHasItsWidgetsAndTexts()
    {
        QWidget host;
        Ui_AsrViewForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        // An entry is the object name, the class and, where one matters, the text. The tool
        // buttons are listed with an explicit empty text, while layouts and frames give none.
        const QList<Expected> table{
            {"Form", "QWidget", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"CardWidget_3", "kit::CardWidget"},
            {"verticalLayout_6", "QVBoxLayout"},
            {"frame_3", "QFrame"},
            {"horizontalLayout_3", "QHBoxLayout"},
            {"DropDownPushButton", "kit::DropDownPushButton", "导出字幕"},
            {"frame", "QFrame"},
            {"horizontalLayout_4", "QHBoxLayout"},
            {"PushButton_8", "kit::PushButton", "上传已有字幕"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"TransparentToolButton_2", "kit::TransparentToolButton", ""},
            {"horizontalLayout_5", "QHBoxLayout"},
            {"frame_2", "QFrame"},
            {"horizontalLayout", "QHBoxLayout"},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"BodyLabel", "kit::BodyLabel", "语种:"},
            {"horizontalLayout_6", "QHBoxLayout"},
            {"BodyLabel_2", "kit::BodyLabel", "设备:"},
            {"PushButton_10", "kit::PushButton", "去除标点"},
            {"PushButton_9", "kit::PushButton", "清空列表"},
            {"PushButton_11", "kit::PushButton", "试听列表"},
            {"CardWidget_tables", "kit::CardWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
        };
        // Comparing the list of mismatches with an empty one, rather than testing a bool, lets
        // QCOMPARE print a mismatch when the test fails.
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        // The test has not resized the host, so this size comes from setupUi().
        QCOMPARE(host.size(), QSize(1235, 439));
        QCOMPARE(form.TransparentToolButton->toolTip(), QStringLiteral("清除已上传的字幕文件"));
        // These four have no tooltip in the form itself. The view gives PushButton_10 one later,
        // which viewAdjustsTheForm checks.
        for (QWidget *w : QList<QWidget *>{form.PushButton_8, form.PushButton_10, form.PushButton_9,
                                           form.PushButton_11})
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    }

    // The transcription options' own form: the page places them in its rows.
    void transcriptionOptionsFormHasItsWidgets()
    {
        QWidget host;
        Ui_TranscriptionPanelForm form;
        form.setupUi(&host);
        const QList<formcheck::Expected> table{
            {"ComboBox_3", "kit::ComboBox", "智能断句"},
            {"CompactSpinBox", "kit::CompactSpinBox"},
            {"ComboBox_2", "kit::ComboBox", ""},
            {"ComboBox_gpu", "kit::ComboBox", ""},
            {"CheckBox_2", "kit::CheckBox", "人声分离"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        // The boxes hold no entries until the view fills them, so the text 智能断句 expected of
        // ComboBox_3 above is shown without being an item. In the built view the same box has
        // three entries.
        QCOMPARE(form.ComboBox_3->count(), 0);
        QCOMPARE(form.ComboBox_2->count(), 0);
        QCOMPARE(form.ComboBox_gpu->count(), 0);
        QVERIFY(!form.CheckBox_2->isChecked());
        QVERIFY(form.CheckBox_2->toolTip().isEmpty());
        // The limit on the length of a subtitle line runs from 10 to 999 and starts at 50. Equal
        // minimum and maximum heights pin the box to 32 pixels whatever its row offers.
        QCOMPARE(form.CompactSpinBox->minimum(), 10);
        QCOMPARE(form.CompactSpinBox->maximum(), 999);
        QCOMPARE(form.CompactSpinBox->value(), 50);
        QCOMPARE(form.CompactSpinBox->minimumHeight(), 32);
        QCOMPARE(form.CompactSpinBox->maximumHeight(), 32);
        QCOMPARE(form.ComboBox_3->minimumWidth(), 60);
        QCOMPARE(form.ComboBox_3->maximumWidth(), 160);
        QCOMPARE(form.ComboBox_2->minimumWidth(), 101);
        QCOMPARE(form.ComboBox_2->maximumWidth(), 160);
        QCOMPARE(form.ComboBox_gpu->maximumWidth(), 80);
    }

    void formLaysOutTwoRowsAndTheGridCard()
    {
        QWidget host;
        Ui_AsrViewForm form;
        form.setupUi(&host);
        // From here the nesting is followed from the outer column inwards, comparing names in
        // order, so two swapped buttons fail as surely as a missing one.
        QCOMPARE(itemsOf(form.verticalLayout), (QStringList{"CardWidget_3", "CardWidget_tables"}));
        QCOMPARE(itemsOf(form.verticalLayout_6), (QStringList{"frame_3", "horizontalLayout_5"}));
        QCOMPARE(itemsOf(form.horizontalLayout_3), (QStringList{"DropDownPushButton", "frame",
                                                                "spacer", "TransparentToolButton_2"}));
        QCOMPARE(itemsOf(form.horizontalLayout_4), (QStringList{"PushButton_8", "TransparentToolButton"}));
        QCOMPARE(itemsOf(form.horizontalLayout_5),
                 (QStringList{"frame_2", "spacer"}));
        QCOMPARE(itemsOf(form.horizontalLayout),
                 (QStringList{"horizontalLayout_2", "horizontalLayout_6", "PushButton_10", "PushButton_9", "PushButton_11"}));
        // The two label rows hold nothing but their label here, because the boxes that belong
        // beside them come from the separate transcription options form.
        QCOMPARE(itemsOf(form.horizontalLayout_2), (QStringList{"BodyLabel"}));
        QCOMPARE(itemsOf(form.horizontalLayout_6), (QStringList{"BodyLabel_2"}));
        // The grid card starts out empty. The view puts its subtitle table in this layout, at
        // index 0.
        QCOMPARE(form.verticalLayout_2->count(), 0);

        // The view later sets these outer margins to zero but keeps the spacing of 9, so the two
        // values are checked apart from each other.
        QCOMPARE(form.verticalLayout->spacing(), 9);
        QCOMPARE(form.verticalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
        QCOMPARE(form.verticalLayout_6->spacing(), 12);
        QCOMPARE(form.verticalLayout_6->contentsMargins().top(), 12);
        QCOMPARE(form.verticalLayout_6->contentsMargins().bottom(), 12);
        // A default QMargins is zero on its four sides.
        QCOMPARE(form.horizontalLayout_3->contentsMargins(), QMargins());
        QCOMPARE(form.horizontalLayout_4->spacing(), 3);
        QCOMPARE(form.horizontalLayout_5->spacing(), 9);
        QCOMPARE(form.horizontalLayout_2->spacing(), 3);
        // A fixed vertical policy keeps the card at the height its contents ask for, which leaves
        // any spare height to the grid card. formSizesAndRanges checks the effect on a shown
        // window.
        QCOMPARE(form.CardWidget_3->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.CardWidget_3->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        // The buttons outside the two frames stay usable when the frames are disabled.
    }

    void formSizesAndRanges()
    {
        QWidget host;
        Ui_AsrViewForm form;
        form.setupUi(&host);
        QCOMPARE(form.PushButton_8->iconSize(), QSize(14, 14));
        QCOMPARE(form.TransparentToolButton->iconSize(), QSize(14, 14));
        // The options card keeps its height whatever the window gives the view.
        host.resize(1235, 900);
        // Heights mean nothing before the window is shown, since the layouts have not been applied
        // until then.
        host.show();
        const int cardHeight = form.CardWidget_3->height();
        // The host becomes 535 pixels narrower and 500 taller than at the first measurement, so a
        // card that followed either dimension would be caught.
        host.resize(700, 1400);
        // Layout changes may arrive as posted events, so these are delivered before the heights
        // are read.
        QCoreApplication::processEvents();
        QCOMPARE(form.CardWidget_3->height(), cardHeight);
        // Of the 1400 pixels, 18 go to the outer margins and 9 to the spacing, which leaves 1373
        // for both cards. The grid card passes 1000 as long as the options card stays below 373.
        QVERIFY(form.CardWidget_tables->height() > 1000);
    }

    void rootKeepsItsName_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("unnamed") << "" << "Form";
        QTest::newRow("named") << "MediaTxtView" << "MediaTxtView";
    }
    // setupUi() names the root "Form" only when it has no name yet. A name given beforehand has to
    // survive, or lookups and style rules that use it would stop matching.
    void rootKeepsItsName()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QWidget host;
        host.setObjectName(before);
        Ui_AsrViewForm form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), after);
    }

    void viewAdjustsTheForm()
    {
        QTemporaryDir tmp;
        MainWindow main;
        // The view is declared last and so destroyed first, while the main window and the
        // temporary folder it was built with still exist.
        const auto view = makeView(main, draftRecord(tmp.filePath(QStringLiteral("d"))));
        const QVBoxLayout *column = formPart<QVBoxLayout>(*view, "verticalLayout");
        QCOMPARE(column->contentsMargins(), QMargins());
        QCOMPARE(column->spacing(), 9);
        // The options card stays at index 0. The search bar goes in at 1, which moves the grid
        // card from 1 to 2, and the empty view follows at 3.
        QCOMPARE(column->itemAt(1)->widget(), view->findChild<TableSearchBar *>());
        QCOMPARE(column->itemAt(2)->widget(), formPart<kit::CardWidget>(*view, "CardWidget_tables"));
        QCOMPARE(column->itemAt(3)->widget(), view->empty_view());
        QCOMPARE(formPart<QVBoxLayout>(*view, "verticalLayout_2")->itemAt(0)->widget(), view->subtitle_table());

        // The proofreading panel stands where its start button stood, its stop button beside the
        // run buttons, outside the frame that a job disables.
        QCOMPARE(itemsOf(formPart<QHBoxLayout>(*view, "horizontalLayout")),
                 (QStringList{"horizontalLayout_2", "horizontalLayout_6", "ProofreadPanel", "PushButton_10", "PushButton_9",
                              "PushButton_11", "CheckBox_2"}));
        // The stop button and the transcription panel come after the spacer, as siblings of
        // frame_2 rather than inside it.
        QCOMPARE(itemsOf(formPart<QHBoxLayout>(*view, "horizontalLayout_5")),
                 (QStringList{"frame_2", "spacer", "PushButton_6", "TranscriptionPanel"}));
        // The run buttons stay usable when the two frames are disabled.
        QCOMPARE(view->proofread_panel()->PushButton_6->parentWidget(), formPart<kit::CardWidget>(*view, "CardWidget_3"));
        // In Qt a disabled parent disables its children, so what counts is the parent widget and
        // not the place in the layout. With the card as parent, the panel stays usable while
        // frame_2 is disabled.
        QCOMPARE(view->transcription_panel()->parentWidget(), formPart<kit::CardWidget>(*view, "CardWidget_3"));
        // isHidden() reports what was hidden explicitly, even while the window itself is not on
        // screen. Testing !isVisible() would then hold for every widget and prove nothing.
        for (QWidget *w : QList<QWidget *>{formPart<kit::PushButton>(*view, "PushButton_8"), formPart<kit::TransparentToolButton>(*view, "TransparentToolButton"), formPart<QFrame>(*view, "frame"), view->transcription_panel()->PushButton_5,
                                           view->proofread_panel()->PushButton_6, formPart<kit::PushButton>(*view, "PushButton_11"), view->transcription_panel()->CompactSpinBox,
                                           formPart<kit::CardWidget>(*view, "CardWidget_tables"), view->findChild<TableSearchBar *>()})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(view->subtitle_table()->isColumnHidden(3));
        QCOMPARE(view->subtitle_table()->columnWidth(4), 110);

        // The box and languages() have the same length and order, so a box index can be used in
        // the list. Index 0 is the request to choose, 1 is 多语种 with an empty name, and 3 is 英语
        // with the name English. Inserting an entry would shift the indexes after it, including
        // the 3 that the job test puts in its draft record.
        QCOMPARE(view->transcription_panel()->ComboBox_2->count(), 52);
        QCOMPARE(view->transcription_panel()->ComboBox_2->itemText(0), QStringLiteral("选择语种"));
        QCOMPARE(view->transcription_panel()->ComboBox_2->itemText(1), QStringLiteral("多语种"));
        QCOMPARE(view->transcription_panel()->ComboBox_2->itemText(2), QStringLiteral("中文(简体)"));
        QCOMPARE(view->transcription_panel()->ComboBox_2->itemText(3), QStringLiteral("英语"));
        QCOMPARE(view->languages().size(), 52);
        QCOMPARE(view->languages().at(1).name, QString());
        QCOMPARE(view->languages().at(3).name, QStringLiteral("English"));
        QCOMPARE(view->transcription_panel()->ComboBox_gpu->itemText(0), QStringLiteral("cuda"));
        QCOMPARE(view->transcription_panel()->ComboBox_gpu->itemText(1), QStringLiteral("cpu"));
        QCOMPARE(view->transcription_panel()->ComboBox_3->count(), 3);
        QCOMPARE(view->transcription_panel()->ComboBox_3->currentText(), QStringLiteral("智能断句"));
        QCOMPARE(view->transcription_panel()->ComboBox_3->itemText(2), QStringLiteral("不断句"));

        QMenu *menu = formPart<kit::DropDownPushButton>(*view, "DropDownPushButton")->menu();
        // The test leaves here if there is no menu, before the loop below would use a null
        // pointer.
        QVERIFY(menu);
        QStringList actions;
        for (const QAction *a : menu->actions())
            actions << a->text();
        // The order counts as well as the texts, since the list is compared entry by entry.
        QCOMPARE(actions, (QStringList{"srt 格式", "vtt 格式", "txt 格式"}));

        QCOMPARE(formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_2")->toolTip(), QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
        QCOMPARE(view->proofread_panel()->PushButton_7->toolTip(), QStringLiteral("使用AI智能修复字幕中的错别字"));
        QCOMPARE(formPart<kit::PushButton>(*view, "PushButton_10")->toolTip(), QStringLiteral("去掉字幕中的逗号、句号等"));
        QCOMPARE(view->transcription_panel()->CompactSpinBox->toolTip(), QStringLiteral("单行字幕长度超出设定值，将自动切断换行。"));
        QCOMPARE(view->transcription_panel()->CheckBox_2->toolTip(), QStringLiteral("开启后会增加耗时，有助于提高识别准确率。纯净人声音频无需开启。"));
        QCOMPARE(view->empty_view()->desc->text(), QStringLiteral("请先转写字幕"));
        QCOMPARE(formcheck::autoConnectedHooks(*view), QStringList());
    }
};

// The macro supplies main() with the QApplication that widgets need. The .moc file is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAsrViewForm)
#include "tst_asrviewform.moc"
